// The program in a real terminal, tmux: being written.
