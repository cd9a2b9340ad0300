// Loads the WebAssembly module in Node with the bundled tables in its file system, as the page
// does. Node's fetch cannot read a file path, so the factory is handed the module's bytes.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const wasmDir = path.join(root, 'build/web/wasm/web/core');
export const nativeDir = path.join(root, 'build/web/native');
export const nativeCalc = path.join(nativeDir, 'tools/alpharange-calc');
export const nativeTables = path.join(nativeDir, 'tables');

// Whether scripts/web has built what the comparison needs; without it the tests skip.
export const built = [path.join(wasmDir, 'alpharange.wasm'), nativeCalc, path.join(nativeTables, 'qec')]
  .every((p) => fs.existsSync(p));
export const notBuilt = built ? false : 'the module is not built (scripts/web --build-only builds it)';

// The table files of a folder with qe and qec, as [relative path, text] pairs.
export function tableFiles(folder) {
  const files = [];
  for (const kind of ['qe', 'qec']) {
    const dir = path.join(folder, kind);
    if (!fs.existsSync(dir)) continue;
    for (const name of fs.readdirSync(dir).sort()) {
      files.push([`${kind}/${name}`, fs.readFileSync(path.join(dir, name), 'utf8')]);
    }
  }
  return files;
}

export async function loadCore() {
  // The module's Node branch looks for these CommonJS names even as an ES module.
  globalThis.__dirname = wasmDir;
  globalThis.require = createRequire(import.meta.url);
  const { default: create } = await import(path.join(wasmDir, 'alpharange.mjs'));
  const core = await create({ wasmBinary: fs.readFileSync(path.join(wasmDir, 'alpharange.wasm')) });
  for (const [relative, text] of tableFiles(nativeTables)) core.addBundledTable(relative, text);
  return core;
}
