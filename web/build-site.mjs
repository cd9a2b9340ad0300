// Bundles the page into build/web/site: the page's modules with uPlot (esbuild), the WebAssembly
// module, the bundled tables as one file, the web-app manifest and the service worker, which
// caches every one of these files under a name that changes with their content.
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const site = path.join(root, 'build/web/site');
const wasmDir = path.join(root, 'build/web/wasm/web/core');
const tables = path.join(root, 'build/web/native/tables');

fs.rmSync(site, { recursive: true, force: true });
fs.mkdirSync(site, { recursive: true });

await esbuild.build({
  entryPoints: [path.join(here, 'src/main.js'), path.join(here, 'src/style.css')],
  bundle: true,
  minify: true,
  format: 'esm',
  target: 'es2020',
  outdir: site,
  external: ['./alpharange.mjs'],
  logLevel: 'warning',
});

for (const file of ['alpharange.mjs', 'alpharange.wasm']) {
  fs.copyFileSync(path.join(wasmDir, file), path.join(site, file));
}
for (const file of ['index.html', 'manifest.webmanifest', 'icon.svg']) {
  fs.copyFileSync(path.join(here, 'src', file), path.join(site, file));
}

// The tables as [file, text] pairs, qe first: what the module's file system is filled with.
const files = [];
for (const kind of ['qe', 'qec']) {
  for (const name of fs.readdirSync(path.join(tables, kind)).sort()) {
    files.push([`${kind}/${name}`, fs.readFileSync(path.join(tables, kind, name), 'utf8')]);
  }
}
fs.writeFileSync(path.join(site, 'tables.json'), JSON.stringify(files));

// The service worker, with the files it keeps and a cache name from their content.
const cached = fs.readdirSync(site).filter((f) => f !== 'sw.js').sort();
const hash = crypto.createHash('sha256');
for (const f of cached) hash.update(f).update(fs.readFileSync(path.join(site, f)));
const cacheName = `alpharange-${hash.digest('hex').slice(0, 12)}`;
const worker = fs.readFileSync(path.join(here, 'src/sw.js'), 'utf8')
  .replace('__CACHE_NAME__', cacheName)
  .replace('__FILES__', JSON.stringify(['./', ...cached.map((f) => `./${f}`)]));
fs.writeFileSync(path.join(site, 'sw.js'), worker);
// The page names the version it belongs to, as the worker does (main.js compares them).
const page = path.join(site, 'index.html');
fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('__CACHE_NAME__', cacheName));

let total = 0;
for (const f of fs.readdirSync(site)) total += fs.statSync(path.join(site, f)).size;
console.log(`build/web/site: ${fs.readdirSync(site).length} files, ${(total / 1024).toFixed(0)} KiB`);
