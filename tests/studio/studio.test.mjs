// inkridge studio in Debian's Chromium: the panel and its parameter dialog as the effect builds
// them, the live preview, saving, and the server's refusals.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  binary, testdata, withStudio, startStudio, scratchFolder, settled, previewPixels, request,
} from './studio_harness.mjs';

const blenderFrame = [join(testdata, 'still_320x240_0001.exr'), '--depth-scale', '100'];
const smallDemo = ['--size', '320x240'];

async function state(page) {
  return page.evaluate(async () => {
    const token = new URLSearchParams(location.search).get('token');
    return (await fetch('api/state', { headers: { 'X-Inkridge-Token': token } })).json();
  });
}

// Presses a button and waits until the studio has answered and the preview caught up.
async function pressAndSettle(page, locator) {
  const answered = page.waitForResponse((response) => response.url().includes('/api/press'));
  await locator.click();
  await settledOn(page, answered);
}

// The answer names the picture that will show the change; the page may take it in only a
// moment after the answer arrives, so wait for that picture itself.
async function settledOn(page, answered) {
  const { generation } = await (await answered).json();
  await page.waitForFunction((wanted) => Number(document.body.dataset.shown) >= wanted, generation);
  await settled(page);
}

function shownValue(gadget) {
  if (gadget.type === 'number') return String(+gadget.value.toPrecision(7));
  return gadget.value;
}

test('the page lists every gadget of the panel with its label and value', async () => {
  await withStudio(smallDemo, async ({ page }) => {
    const { panel } = await state(page);
    for (const gadget of panel.gadgets) {
      if (gadget.type === 'label' || (gadget.type === 'group' && gadget.text)) {
        await assert.doesNotReject(page.locator('#panel').getByText(gadget.text, { exact: true }).first().waitFor(),
          `${gadget.type} "${gadget.text}" is shown`);
      }
      if (gadget.id === 0) continue;
      const control = page.locator(`#panel [data-gadget="${gadget.id}"]`);
      assert.equal(await control.count(), 1, `gadget ${gadget.id} is on the page`);
      if (gadget.type === 'number') assert.equal(await control.inputValue(), shownValue(gadget));
      if (gadget.type === 'yesNo') assert.equal(await control.isChecked(), gadget.value);
      if (gadget.type === 'popup') assert.equal(await control.inputValue(), String(gadget.value));
      if (gadget.type === 'button') assert.equal(await control.textContent(), gadget.text);
    }
    // What the effect's defaults are, as `inkridge settings` prints them.
    assert.equal(await page.getByLabel('Depth Threshold').inputValue(), '10');
    assert.equal(await page.getByLabel('Crease Angle').inputValue(), '20');
    assert.equal(await page.getByLabel('Minimum Chain Length').getAttribute('max'), '50');
    assert.equal(await page.getByLabel('Style').first().locator('option:checked').textContent(), 'Pen');
    assert.match(await page.locator('#panel').textContent(), /°/);
  });
});

test('Radius in the parameter dialog: OK changes the preview, Cancel does not', async () => {
  await withStudio(blenderFrame, async ({ page }) => {
    const editSilhouettes = page.locator('#panel').getByRole('button', { name: 'Edit Parameters...' }).first();
    const before = await previewPixels(page);

    await pressAndSettle(page, editSilhouettes);
    const modal = page.locator('#modal');
    // The answer is in before the page has drawn it: wait for the page, not for the answer.
    await modal.waitFor({ state: 'visible' });
    assert.match(await modal.locator('h2').textContent(), /Silhouette: Pen/);
    await modal.getByLabel('Radius', { exact: true }).fill('4');
    await pressAndSettle(page, modal.getByRole('button', { name: 'Cancel' }));
    await modal.waitFor({ state: 'hidden' });
    assert.equal(await previewPixels(page), before, 'Cancel leaves the picture');

    await pressAndSettle(page, editSilhouettes);
    assert.equal(await modal.getByLabel('Radius', { exact: true }).inputValue(), '0.7', 'the cancelled edit is gone');
    await modal.getByLabel('Radius', { exact: true }).fill('4');
    await pressAndSettle(page, modal.getByRole('button', { name: 'OK' }));
    await modal.waitFor({ state: 'hidden' });
    assert.notEqual(await previewPixels(page), before, 'OK redraws with the new radius');
    assert.match(await page.locator('#timing').textContent(), /frame \d+ ms/);
  });
});

test('a style chosen in the popup gives the parameter dialog that style\'s rows', async () => {
  await withStudio(smallDemo, async ({ page }) => {
    const answered = page.waitForResponse((response) => response.url().includes('/api/edit'));
    await page.getByLabel('Style').first().selectOption({ label: 'Ink Brush' });
    await answered;
    await pressAndSettle(page, page.getByRole('button', { name: 'Edit Parameters...' }).first());
    const modal = page.locator('#modal');
    assert.match(await modal.locator('h2').textContent(), /Silhouette: Ink Brush/);
    const rows = await modal.locator('.label').allTextContents();
    assert.deepEqual(rows, ['Supersampling', 'Number of Hairs', 'Distance of Hairs', 'Radius of Hairs',
      'Irregularity of Distance', 'Irregularity of Radius', 'Depth->Hair Distance', 'Fade Out']);
    assert.equal(await modal.getByLabel('Number of Hairs').inputValue(), '3');
    await pressAndSettle(page, modal.getByRole('button', { name: 'Cancel' }));
  });
});

test('Save writes a settings file that `inkridge settings` prints back as it is', async () => {
  await withStudio(['--settings', 'mine.json', ...smallDemo], async ({ page, folder, faults }) => {
    const answered = page.waitForResponse((response) => response.url().includes('/api/edit'));
    await page.getByLabel('Fade Far').fill('500');
    await page.getByLabel('Fade Far').press('Enter');
    await answered;
    await pressAndSettle(page, page.getByRole('button', { name: 'Edit Parameters...' }).first());
    await page.locator('#modal').getByLabel('Supersampling').fill('3');
    await pressAndSettle(page, page.locator('#modal').getByRole('button', { name: 'OK' }));

    assert.equal(await page.locator('#save-path').inputValue(), 'mine.json');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Saved mine.json.').waitFor();
    const saved = readFileSync(join(folder, 'mine.json'), 'utf8');
    const printed = execFileSync(binary, ['settings', '--settings', 'mine.json'], { cwd: folder, encoding: 'utf8' });
    assert.equal(printed, saved);
    const settings = JSON.parse(saved);
    assert.equal(settings.fadeFar, 500);
    assert.equal(settings.silhouette.Supersampling, 3);

    await page.locator('#save-path').fill('no/such/folder/x.json');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.locator('#message.error').getByText('does not exist', { exact: false }).waitFor();
    faults.splice(0);  // the browser reports the refused save, as it should
  });
});

test('the studio refuses foreign pages, other hosts, a missing token and bad requests', async () => {
  const folder = scratchFolder();
  const studio = await startStudio(smallDemo, folder.path);
  try {
    const host = `127.0.0.1:${studio.port}`;
    const withToken = `/api/state?token=${studio.token}`;
    const cases = [
      ['no token', '/api/state', { Host: host }, 403],
      ['a wrong token', `/api/state?token=${'0'.repeat(32)}`, { Host: host }, 403],
      ['the page without token', '/', { Host: host }, 403],
      ['a foreign Origin', withToken, { Host: host, Origin: 'http://example.com' }, 403],
      ['another port as Origin', withToken, { Host: host, Origin: 'http://127.0.0.1:1' }, 403],
      ['a rebound host name', withToken, { Host: `attacker.example:${studio.port}` }, 403],
      ['localhost by name', withToken, { Host: `localhost:${studio.port}` }, 403],
      ['its own page', withToken, { Host: host, Origin: studio.origin }, 200],
    ];
    for (const [name, path, headers, status] of cases) {
      const answer = await request(studio, path, { headers });
      assert.equal(answer.status, status, `${name}: ${answer.text}`);
      if (status === 403) assert.ok(JSON.parse(answer.text).error, `${name} says why`);
    }

    const post = (body) => request(studio, '/api/edit', {
      method: 'POST', body, headers: { Host: host, 'X-Inkridge-Token': studio.token, 'Content-Type': 'application/json' },
    });
    const edits = [
      ['an unknown gadget', { dialog: 'panel', id: 4242, value: 1 }, 404],
      ['text for a number', { dialog: 'panel', id: 10002, value: 'ten' }, 400],
      ['a fraction for a whole number', { dialog: 'panel', id: 10007, value: 2.5 }, 400],
      ['a number for a yes/no box', { dialog: 'panel', id: 10005, value: 1 }, 400],
      ['an unknown style', { dialog: 'panel', id: 10011, value: 'Crayon' }, 400],
      ['a value for a button', { dialog: 'panel', id: 10010, value: 1 }, 400],
      ['no modal dialog open', { dialog: 'modal', id: 4001, value: 1 }, 409],
      ['no such dialog', { dialog: 'window', id: 10002, value: 1 }, 400],
    ];
    for (const [name, body, status] of edits) {
      const answer = await post(JSON.stringify(body));
      assert.equal(answer.status, status, `${name}: ${answer.text}`);
      assert.ok(JSON.parse(answer.text).error, `${name} says why`);
    }
    assert.equal((await post('{"dialog": ')).status, 400, 'broken JSON');
    assert.equal((await post('x'.repeat(1 << 20))).status, 413, 'an oversized body');
    assert.equal((await post(JSON.stringify({ dialog: 'panel', id: 10002, value: 25 }))).status, 200,
      'the studio still works after all that');
  } finally {
    const { code, signal } = await studio.stop();
    folder.remove();
    assert.equal(signal, null, 'the studio ends on SIGTERM by itself');
    assert.equal(code, 0);
  }
});

test('the frame slider, the stages and the downloads show the frame on show', async () => {
  await withStudio([...smallDemo, '--frames', '1-12'], async ({ page }) => {
    const first = await previewPixels(page);
    const moved = page.waitForResponse((response) => response.url().includes('/api/frame'));
    await page.locator('#frame').fill('6');
    await settledOn(page, moved);
    assert.equal(await page.locator('#frame-number').textContent(), '7');
    assert.notEqual(await previewPixels(page), first, 'the demo camera has moved');

    await page.getByLabel('Stages').check();
    const figures = page.locator('#stages figure');
    await figures.nth(5).waitFor();
    assert.deepEqual(await page.locator('#stages figcaption').allTextContents(), ['Edges detected',
      'Creases suppressed', 'Edges thinned', 'Chains: silhouette (red), crease (green)', 'Curves', 'Lines']);
    await page.waitForFunction(() => [...document.querySelectorAll('#stages img')]
      .every((image) => image.complete && image.naturalWidth > 0));
    // The edge maps as the recorder keeps them: the picture, with the map's one-pixel border.
    assert.equal(await page.locator('#stages img[alt="detected"]').evaluate((image) => image.naturalWidth), 322);

    const [png] = await Promise.all([page.waitForEvent('download'), page.locator('#download-png').click()]);
    assert.equal(png.suggestedFilename(), 'inkridge_0007.png');
    const [svg] = await Promise.all([page.waitForEvent('download'), page.locator('#download-svg').click()]);
    assert.equal(svg.suggestedFilename(), 'inkridge_0007.svg');
    const svgText = readFileSync(await svg.path(), 'utf8');
    assert.match(svgText, /<svg[^>]*width="320"/);
    assert.match(svgText, /<path /);
  });
});

test('Ctrl-C ends the studio cleanly', async () => {
  const folder = scratchFolder();
  const studio = await startStudio(smallDemo, folder.path);
  try {
    process.kill(Number(studio.pid), 'SIGINT');
    const { code, signal } = await studio.stop();
    assert.equal(signal, null);
    assert.equal(code, 0, studio.stderr());
  } finally {
    await studio.stop();
    folder.remove();
  }
});
