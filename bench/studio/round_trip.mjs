// The studio's preview round trip: from an edit sent to the new picture delivered, over HTTP
// as the page does it, on the 1920x1080 Blender frame. Prints each round trip, and the medians
// of the round trip, of the plug-in's frame (sample passes and frame closing) and of the rest
// (the studio's own share: the dialog thread, the JPEG, HTTP).
//
//   node bench/studio/round_trip.mjs [BUILD_DIR] [ROUNDS]
import { spawn } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repository = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const build = resolve(process.argv[2] ?? join(repository, 'build'));
const rounds = Number(process.argv[3] ?? 21);
const frame = join(repository, 'tests/data/still_1920x1080_0001.exr');
const depthThreshold = 10002;  // the panel's first field

const studio = spawn(join(build, 'app/inkridge'), ['studio', frame, '--depth-scale', '100'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
try {
  const url = new URL(await new Promise((done) => {
    let out = '';
    studio.stdout.on('data', (chunk) => { out += chunk; if (out.includes('\n')) done(out.split('\n')[0]); });
  }));
  const headers = { 'X-Inkridge-Token': url.searchParams.get('token') };
  const picture = async (generation) => {
    const response = await fetch(`${url.origin}/api/preview?after=${generation}`, { headers });
    const bytes = await response.arrayBuffer();
    return { generation: Number(response.headers.get('X-Generation')), bytes: bytes.byteLength,
      effect: Number(response.headers.get('X-Effect-Milliseconds')) };
  };
  await picture(1);  // the first picture, rendered at start

  const times = [];
  const effects = [];
  const rest = [];
  for (let round = 0; round < rounds; ++round) {
    const start = performance.now();
    const answer = await (await fetch(`${url.origin}/api/edit`, {
      method: 'POST', headers: { ...headers, 'Content-Type': 'application/json' },
      body: JSON.stringify({ dialog: 'panel', id: depthThreshold, value: round % 2 ? 10 : 12 }),
    })).json();
    const shown = await picture(answer.generation);
    const elapsed = performance.now() - start;
    times.push(elapsed);
    effects.push(shown.effect);
    rest.push(elapsed - shown.effect);
    console.log(`round ${round + 1}: ${elapsed.toFixed(1)} ms (effect ${shown.effect.toFixed(1)} ms, ${shown.bytes} bytes)`);
  }
  const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)].toFixed(1);
  console.log(`median over ${rounds} edits: round trip ${median(times)} ms, plug-in frame ${median(effects)} ms, ` +
    `the rest ${median(rest)} ms`);
} finally {
  process.kill(studio.pid, 'SIGTERM');
}
