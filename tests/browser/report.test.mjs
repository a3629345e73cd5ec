// The search report as a person sees it: reports written by the real program
// (keys piped on stdin, in a temporary directory), opened by file:// URL in
// Debian's Chromium, headless, with every other request blocked.
//
//   node report.test.mjs <path of ricerca> <directory for the screenshot>
//
// Exit code 77 (skipped) when Chromium or playwright-core is missing.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync,
         writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const CHROMIUM = '/usr/bin/chromium';
const SALTATO = 77;

function salta(motivo) {
  console.log(motivo);
  process.exit(SALTATO);
}

if (process.argv.length !== 4) {
  console.error('uso: node report.test.mjs <ricerca> <cartella screenshot>');
  process.exit(2);
}
// Absolute, since the program runs in its own temporary directory.
const [ricerca, cartella_screenshot] =
    process.argv.slice(2).map((a) => path.resolve(a));
if (!existsSync(CHROMIUM))
  salta('chromium non installato: apt-get install chromium');
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  salta('playwright-core non installato: npm ci in tests/browser');
}

// The flags keep Chromium from talking to any server of its own; the
// resolver rule makes any name lookup fail, so nothing can leave the machine.
const FLAG_CHROMIUM = [
  '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-quic', '--host-resolver-rules=MAP * ~NOTFOUND',
];

let contesto;
let profilo;
const cartelle = [];

before(async () => {
  profilo = mkdtempSync(path.join(tmpdir(), 'ricerca-chromium-'));
  contesto = await chromium.launchPersistentContext(profilo, {
    executablePath: CHROMIUM,
    headless: true,
    args: FLAG_CHROMIUM,
    viewport: { width: 900, height: 700 },
  });
  // A missing element fails the test soon rather than after 30 s.
  contesto.setDefaultTimeout(5000);
});

after(async () => {
  if (contesto) await contesto.close();
  for (const c of [profilo, ...cartelle])
    if (c) rmSync(c, { recursive: true, force: true });
});

// Runs one search with the real program in a new directory holding
// `stringhe` (a Buffer) and returns the path of the report it wrote.
function scrivi_report(stringhe, testo) {
  const cartella = mkdtempSync(path.join(tmpdir(), 'ricerca-report-'));
  cartelle.push(cartella);
  writeFileSync(path.join(cartella, 'stringhe.txt'), stringhe);
  const tasti = Buffer.concat([Buffer.from('r'), Buffer.from(testo),
                               Buffer.from('\nnne')]);
  const esito = spawnSync(ricerca, [], { cwd: cartella, input: tasti,
                                         timeout: 20000 });
  assert.equal(esito.error, undefined, `ricerca non avviato: ${esito.error}`);
  assert.equal(esito.status, 0, `ricerca: uscita ${esito.status}\n` +
               esito.stdout.toString('latin1'));
  const report = path.join(cartella, 'indexs.html');
  assert.ok(existsSync(report), 'indexs.html non scritto');
  return report;
}

// Opens the report; everything the page asks for besides the report itself
// is refused and recorded, as are dialogs and script errors.
async function apri(report) {
  const pagina = await contesto.newPage();
  const url = pathToFileURL(report).href;
  const traccia = { richieste: [], dialoghi: [], errori: [] };
  await pagina.route('**/*', (r) =>
    r.request().url() === url ? r.continue() : r.abort());
  pagina.on('request', (r) => {
    if (r.url() !== url) traccia.richieste.push(r.url());
  });
  pagina.on('dialog', (d) => {
    traccia.dialoghi.push(`${d.type()}: ${d.message()}`);
    return d.dismiss();
  });
  pagina.on('pageerror', (e) => traccia.errori.push(String(e)));
  pagina.on('popup', (p) => traccia.richieste.push(`popup ${p.url()}`));
  await pagina.goto(url, { waitUntil: 'load' });
  return { pagina, traccia };
}

// What the page tried besides showing itself: nothing, in every test.
async function chiudi({ pagina, traccia }) {
  await pagina.close();
  assert.deepEqual(traccia.richieste, [], 'richieste oltre il report');
  assert.deepEqual(traccia.dialoghi, [], 'finestre di dialogo aperte');
  assert.deepEqual(traccia.errori, [], 'errori di script');
}

// Texts of the parts of the page that carry values: the heading with the
// search text, the hit rows, the exact sentence and the content cells.
function testi(pagina) {
  return pagina.evaluate(() => {
    const tabelle = document.querySelectorAll('table');
    const righe = [...tabelle[0].querySelectorAll('td')]
        .map((td) => td.textContent);
    const font = [...document.querySelectorAll('font')]
        .map((f) => f.textContent);
    return {
      titolo: document.title,
      intestazione: font.find((f) => f.startsWith('Risultati per')),
      frase: font.find((f) => f.startsWith('La stringa')),
      // Between the heading row with its blank row and the summary row with
      // its blank row.
      trovate: righe.slice(2, -2),
      riepilogo: righe[righe.length - 2],
      contenuto: [...document.querySelectorAll('#testo td')]
          .map((td) => td.textContent),
    };
  });
}

const bottone = (pagina) =>
  pagina.getByRole('button', { name: 'visualizza contenuto file' });

test('il contenuto è nascosto, un clic lo mostra riga per riga, un altro lo nasconde',
     async () => {
  // An empty line, a line of two words and a last line without LF.
  const righe = ['gatto', 'gattone', '', 'il gatto nero', 'ultima'];
  const report = scrivi_report(Buffer.from(righe.join('\n')), 'gatto');
  const p = await apri(report);
  const testo = p.pagina.locator('#testo');
  const display = () => testo.evaluate((e) => getComputedStyle(e).display);

  assert.equal(await display(), 'none');
  assert.equal(await testo.isVisible(), false);

  await bottone(p.pagina).click();
  assert.equal(await display(), 'block');
  assert.equal(await testo.isVisible(), true);
  const celle = testo.locator('td');
  assert.equal(await celle.count(), righe.length);
  for (let i = 0; i < righe.length; ++i) {
    const fine = i + 1 < righe.length ? '\n' : '';
    assert.equal(await celle.nth(i).textContent(), righe[i] + fine);
  }
  // What a person sees: the words of the non-empty lines are on screen.
  for (const [i, riga] of righe.entries())
    if (riga) assert.equal(await celle.nth(i).isVisible(), true, riga);

  // Written into the build directory for a person to look at.
  const png = path.join(cartella_screenshot, 'report-browser.png');
  rmSync(png, { force: true });
  await p.pagina.screenshot({ path: png, fullPage: true });
  const firma = readFileSync(png).subarray(0, 8);
  assert.deepEqual([...firma], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.ok(statSync(png).size > 5000, 'screenshot vuoto');

  await bottone(p.pagina).click();
  assert.equal(await display(), 'none');
  assert.equal(await testo.isVisible(), false);
  await chiudi(p);
});

test('le frasi mostrano "è", il testo cercato e le parole trovate', async () => {
  const casi = [
    { testo: 'gatto', frase: "La stringa 'gatto' è presente nel file 1 volte",
      trovate: ['gattone'], riepilogo: 'Sottostringhe trovate : 1' },
    { testo: 'atto', frase: "La stringa 'atto' non è presente nel file",
      trovate: ['gatto', 'gattone'], riepilogo: 'Sottostringhe trovate : 2' },
    { testo: 'cane', frase: "La stringa 'cane' non è presente nel file",
      trovate: [], riepilogo: 'Nessuna sottostringa trovata' },
  ];
  for (const caso of casi) {
    const p = await apri(scrivi_report(Buffer.from('gatto\ngattone\n'),
                                       caso.testo));
    const t = await testi(p.pagina);
    assert.equal(t.titolo, 'ricerca di stringhe e sottostringhe');
    assert.equal(t.intestazione, `Risultati per la stringha : ${caso.testo} `);
    assert.equal(t.frase, caso.frase);
    assert.ok(t.frase.includes('\u00e8'), caso.testo);
    assert.deepEqual(t.trovate, caso.trovate);
    assert.equal(t.riepilogo, caso.riepilogo);
    // The sentence is on screen as a person reads it.
    assert.equal(await p.pagina.getByText(caso.frase).isVisible(), true);
    await chiudi(p);
  }
});

test('righe e testo cercato ostili restano testo, nessuno script loro gira',
     async () => {
  // Each would set window.__violato, change the title or open a dialog if
  // it became markup.
  const righe = [
    '<img src=x onerror="window.__violato=1;document.title=\'violato\'">',
    '</td></table><script>window.__violato=2;document.title=\'violato\'</script>',
    '"\'><b>grassetto</b>',
    '&amp;',
    '<script>alert(1)</script>',
    '<svg/onload=alert(2)>',
  ];
  const cercato = '<script>';
  const p = await apri(scrivi_report(Buffer.from(righe.join('\n') + '\n'),
                                     cercato));
  // Safety first, before anything that needs the page to be whole.
  const stato = () => p.pagina.evaluate(() => ({
    titolo: document.title,
    violato: window.__violato,
    script: document.scripts.length,
    marcatori: [...new Set([...document.querySelectorAll('*')]
        .map((e) => e.localName))].sort(),
  }));
  const atteso = {
    titolo: 'ricerca di stringhe e sottostringhe',
    violato: undefined,
    script: 1,
    marcatori: ['body', 'br', 'button', 'center', 'font', 'head', 'html',
                'meta', 'script', 'table', 'tbody', 'td', 'title', 'tr'],
  };
  assert.deepEqual(await stato(), atteso);
  assert.deepEqual(p.traccia, { richieste: [], dialoghi: [], errori: [] });

  await bottone(p.pagina).click();
  assert.deepEqual(await stato(), atteso);
  const t = await testi(p.pagina);
  assert.equal(t.intestazione, `Risultati per la stringha : ${cercato} `);
  assert.equal(t.frase, `La stringa '${cercato}' non è presente nel file`);
  assert.deepEqual(t.trovate, [righe[1], righe[4]]);
  assert.deepEqual(t.contenuto, righe.map((r) => r + '\n'));
  // Shown literally on screen, not only present in the DOM.
  for (const riga of righe)
    assert.equal(await p.pagina.getByText(riga, { exact: false }).first()
                     .isVisible(), true, riga);
  await chiudi(p);
});

test('i byte di un file a un byte si vedono come caratteri windows-1252',
     async () => {
  const latino = (s) => Buffer.from(s, 'latin1');
  const stringhe = Buffer.concat([
    latino('perch\xe8\n'),
    latino('\x80 100\n'),
    latino('caff\xe8 caff\xe8latte\n'),
    latino('\x93citazione\x94 \x9f\n'),
    latino('\x81\x00\n'),  // undefined in windows-1252, and NUL
    Buffer.from('gi\u00e0 utf-8\n'),  // valid UTF-8 stays as it is
  ]);
  const p = await apri(scrivi_report(stringhe, latino('caff\xe8')));
  const t = await testi(p.pagina);
  assert.equal(t.intestazione, 'Risultati per la stringha : caff\u00e8 ');
  assert.equal(t.frase, "La stringa 'caff\u00e8' \u00e8 presente nel file 1 volte");
  assert.deepEqual(t.trovate, ['caff\u00e8latte']);
  assert.deepEqual(t.contenuto, [
    'perch\u00e8\n',
    '\u20ac 100\n',
    'caff\u00e8 caff\u00e8latte\n',
    '\u201ccitazione\u201d \u0178\n',
    '\u0081\ufffd\n',
    'gi\u00e0 utf-8\n',
  ]);
  await chiudi(p);
});
