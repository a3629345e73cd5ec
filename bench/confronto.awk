# What a user would script instead of ricerca: the same two counts and the
# same hit list, from the same strings file.
#   LC_ALL=C awk -v testo=TEXT -f confronto.awk stringhe.txt
# Words are cut at every space and line end (a CR before the line end
# belongs to it); prints each hit word, then both counts.
BEGIN { FS = "[ ]"; lunghezza = length(testo) }
{
  sub(/\r$/, "")
  for (i = 1; i <= NF; i++) {
    if (($i "") == (testo "")) esatte++  # as strings, never as numbers
    else if (length($i) > lunghezza && index($i, testo)) {
      sottostringhe++
      print $i
    }
  }
}
END { printf "esatte %d\nsottostringhe %d\n", esatte, sottostringhe }
