// Takes the picture of the studio in docs/studio.md: the 1920x1080 Blender frame with the
// silhouettes in ink brush and the parameter dialog open.
//
//   INKRIDGE_BINARY=build/app/inkridge INKRIDGE_TESTDATA_DIR=tests/data \
//     node tests/studio/screenshot.mjs docs/studio.png
import { resolve } from 'node:path';
import { withStudio, settled, testdata } from './studio_harness.mjs';

const output = resolve(process.argv[2] ?? 'studio.png');
const frame = `${testdata}/still_1920x1080_0001.exr`;

await withStudio([frame, '--depth-scale', '100'], async ({ page }) => {
  await page.setViewportSize({ width: 1500, height: 900 });
  const edited = page.waitForResponse((response) => response.url().includes('/api/edit'));
  await page.getByLabel('Style').first().selectOption({ label: 'Ink Brush' });
  await edited;
  await settled(page);
  const opened = page.waitForResponse((response) => response.url().includes('/api/press'));
  await page.getByRole('button', { name: 'Edit Parameters...' }).first().click();
  await opened;
  await page.screenshot({ path: output });
});
console.log(`wrote ${output}`);
