// The page served from build/web/site on a free port of 127.0.0.1 and opened in the system's
// Chromium, headless, through playwright-core (which downloads no browser of its own).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = path.join(root, 'build/web/site');
export const shots = path.join(root, 'build/web/screenshots');
export const native = path.join(root, 'build/web/native');
export const axeSource = fs.readFileSync(path.join(root, 'web/node_modules/axe-core/axe.min.js'), 'utf8');

async function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

export async function serve(folder = site) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, String(port)],
                       { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let k = 0; k < 100; ++k) {
    try {
      if ((await fetch(url)).ok) return { url, stop: () => server.kill() };
    } catch { /* not up yet */ }
    await new Promise((r) => setTimeout(r, 50));
  }
  server.kill();
  throw new Error(`the server on ${url} did not answer`);
}

export async function launch() {
  const executablePath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
  if (!executablePath) throw new Error('no chromium at /usr/bin/chromium (apt-get install chromium)');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'alpharange-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-dev-shm-usage'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath, headless: true, args, acceptDownloads: true, viewport: { width: 1600, height: 1000 },
  });
  return {
    context,
    close: async () => {
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// The server and the browser of one test file, started before its tests and closed after them,
// and the timings its tests put in figures, written to build/web/FIGURESFILE at the end.
export function suite(figuresFile) {
  const s = { server: null, browser: null, figures: {} };
  before(async () => {
    fs.mkdirSync(shots, { recursive: true });
    s.server = await serve();
    s.browser = await launch();
  });
  after(async () => {
    await s.browser?.close();
    s.server?.stop();
    fs.writeFileSync(path.join(root, 'build/web', figuresFile), `${JSON.stringify(s.figures, null, 2)}\n`);
    console.log('# figures', JSON.stringify(s.figures));
  });
  return s;
}
