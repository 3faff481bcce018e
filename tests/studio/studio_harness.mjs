// Starts `inkridge studio` and Debian's Chromium for the browser tests, and stops both by
// their process ids, also when a test fails.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

if (!process.env.INKRIDGE_BINARY || !process.env.INKRIDGE_TESTDATA_DIR) {
  throw new Error('INKRIDGE_BINARY and INKRIDGE_TESTDATA_DIR must be set (ctest sets them)');
}
// The studio runs in a scratch folder of its own, so these must not depend on where we are.
export const binary = resolve(process.env.INKRIDGE_BINARY);
export const testdata = resolve(process.env.INKRIDGE_TESTDATA_DIR);

export function scratchFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'inkridge-studio-'));
  return { path: folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// The studio's address once it has printed it; the process is stopped by `stop`.
export async function startStudio(args, cwd) {
  const child = spawn(binary, ['studio', ...args], { cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const url = await new Promise((resolve, reject) => {
    let stdout = '';
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const line = stdout.split('\n')[0];
      if (stdout.includes('\n')) resolve(line);
    });
    exited.then(({ code }) => reject(new Error(`the studio ended (${code}) before it printed its address: ${stderr}`)));
  });
  const address = new URL(url);
  return {
    url,
    origin: address.origin,
    port: Number(address.port),
    pid: child.pid,
    token: address.searchParams.get('token'),
    stderr: () => stderr,
    // SIGTERM ends the studio cleanly; it has a few seconds before it is killed.
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return exited;
      process.kill(child.pid, 'SIGTERM');
      const timer = setTimeout(() => process.kill(child.pid, 'SIGKILL'), 5000);
      const result = await exited;
      clearTimeout(timer);
      return result;
    },
  };
}

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    // The machine has no network: Chromium's own background connections only fail.
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-gpu'],
  });
}

// Runs `body` with a studio and a browser page open on it; stops both afterwards.
export async function withStudio(args, body) {
  const folder = scratchFolder();
  const studio = await startStudio(args, folder.path);
  let browser = null;
  try {
    browser = await launchBrowser();
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    // The page's own faults (script errors, anything its security policy blocked) fail the test.
    const faults = [];
    page.on('pageerror', (error) => faults.push(error.message));
    page.on('console', (message) => { if (message.type() === 'error') faults.push(message.text()); });
    await page.goto(studio.url);
    await page.waitForFunction(() => document.body.dataset.ready === 'yes');
    await settled(page);
    await body({ page, studio, folder: folder.path, faults });
    if (faults.length) throw new Error(`the page reported: ${faults.join('; ')}`);
  } finally {
    if (browser) await browser.close();
    await studio.stop();
    folder.remove();
  }
}

// Waits until the picture on show is the newest one asked for.
export async function settled(page) {
  await page.waitForFunction(() => {
    const { shown, wanted } = document.body.dataset;
    return shown !== undefined && Number(shown) >= Number(wanted) && Number(shown) > 0;
  });
}

// A fingerprint of the preview's pixels as the page shows them.
export async function previewPixels(page) {
  return page.evaluate(() => {
    const image = document.getElementById('preview');
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 2166136261;
    for (let i = 0; i < data.length; ++i) hash = Math.imul(hash ^ data[i], 16777619) >>> 0;
    return `${canvas.width}x${canvas.height}:${hash}`;
  });
}

// The studio's answer to a request made outside the browser, with the headers given.
export async function request(studio, path, { headers = {}, method = 'GET', body } = {}) {
  const http = await import('node:http');
  return new Promise((resolve, reject) => {
    // With its length, as a browser sends a body.
    if (body !== undefined) headers = { ...headers, 'Content-Length': Buffer.byteLength(body) };
    const call = http.request({ host: '127.0.0.1', port: studio.port, path, method, headers }, (response) => {
      let text = '';
      response.on('data', (chunk) => { text += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, text }));
    });
    call.on('error', reject);
    if (body !== undefined) call.write(body);
    call.end();
  });
}
