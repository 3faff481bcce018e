// The studio's page. Everything it shows of the dialogs comes from the server's description of
// the effect's own dialogs; the page only turns gadgets into form elements and edits into
// requests.
'use strict';

const token = new URLSearchParams(location.search).get('token') || '';
const ACCEPT = 1;  // the standard buttons of a dialog
const CANCEL = 2;

const $ = (id) => document.getElementById(id);
const withToken = (path) => `${path}${path.includes('?') ? '&' : '?'}token=${token}`;

// Edits and presses reach the server in the order they were made: a field's last edit before
// Cancel must not arrive after the dialog has closed (the browser sends concurrent requests on
// separate connections, which the server may take in any order).
let pendingChanges = Promise.resolve();

function api(path, body) {
  if (body === undefined) return request(path, body);
  const sent = pendingChanges.then(() => request(path, body));
  pendingChanges = sent.catch(() => {});
  return sent;
}

async function request(path, body) {
  const init = { headers: { 'X-Inkridge-Token': token } };
  if (body !== undefined) {
    init.method = 'POST';
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  const response = await fetch(path, init);
  const answer = response.headers.get('Content-Type')?.startsWith('application/json')
    ? await response.json() : null;
  if (!response.ok) throw new Error(answer?.error || `${response.status} ${response.statusText}`);
  return answer;
}

function say(text, isError = false) {
  $('message').textContent = text;
  $('message').classList.toggle('error', isError);
}

// ---- dialogs ----

function numberText(value) { return Number.isInteger(value) ? String(value) : String(+value.toPrecision(7)); }

function rangeText(gadget) {
  const unit = gadget.unit || '';
  const low = gadget.minimum, high = gadget.maximum;
  if (low !== null && high !== null) return `${numberText(low)} to ${numberText(high)}${unit}`;
  if (low !== null) return `at least ${numberText(low)}${unit}`;
  if (high !== null) return `at most ${numberText(high)}${unit}`;
  return '';
}

function numberField(gadget, target, label) {
  const input = document.createElement('input');
  input.type = 'number';
  if (gadget.minimum !== null) input.min = gadget.minimum;
  if (gadget.maximum !== null) input.max = gadget.maximum;
  input.step = gadget.step > 0 ? gadget.step : 'any';
  if (label) input.setAttribute('aria-label', label);
  const send = () => {
    const value = gadget.valueType === 'integer' ? parseInt(input.value, 10) : parseFloat(input.value);
    if (Number.isFinite(value)) edit(target, gadget.id, value);
  };
  input.addEventListener('input', send);
  input.addEventListener('change', send);
  const span = document.createElement('span');
  span.append(input);
  if (gadget.unit) span.append(Object.assign(document.createElement('span'), { className: 'unit', textContent: gadget.unit }));
  const range = rangeText(gadget);
  if (range) span.append(Object.assign(document.createElement('span'), { className: 'range', textContent: `(${range})` }));
  return [span, input];
}

function gadgetElement(gadget, target, label) {
  switch (gadget.type) {
    case 'label':
      return [Object.assign(document.createElement('span'), { className: 'label', textContent: gadget.text }), null];
    case 'number':
      return numberField(gadget, target, label);
    case 'yesNo': {
      const box = Object.assign(document.createElement('input'), { type: 'checkbox' });
      box.addEventListener('change', () => edit(target, gadget.id, box.checked));
      const wrap = document.createElement('label');
      wrap.append(box, ' ', gadget.text);
      if (!gadget.text && label) box.setAttribute('aria-label', label);
      return [wrap, box];
    }
    case 'popup': {
      const select = document.createElement('select');
      for (const entry of gadget.entries) select.append(new Option(entry.text, entry.index));
      select.addEventListener('change', () => edit(target, gadget.id, Number(select.value)));
      if (label) select.setAttribute('aria-label', label);
      return [select, select];
    }
    case 'button': {
      const button = Object.assign(document.createElement('button'), { type: 'button', textContent: gadget.text });
      button.addEventListener('click', () => press(target, gadget.id));
      return [button, button];
    }
    default:
      return [document.createElement('span'), null];
  }
}

// Builds the form for a dialog's gadgets: groups become field sets with their columns; a field
// takes the label before it as its accessible name.
function buildDialog(form, dialog, target) {
  form.replaceChildren();
  const controls = new Map();
  const gadgets = dialog.gadgets;
  const standard = document.createElement('div');
  standard.className = 'buttons';
  const fill = (container, parent) => {
    let label = '';
    gadgets.forEach((gadget, index) => {
      if (gadget.parent !== parent) return;
      if (gadget.type === 'group') {
        const set = document.createElement('fieldset');
        if (gadget.text) set.append(Object.assign(document.createElement('legend'), { textContent: gadget.text }));
        else set.className = 'plain';
        set.style.gridTemplateColumns = `repeat(${Math.max(gadget.columns, 1)}, auto)`;
        fill(set, index);
        container.append(set);
        return;
      }
      const [element, control] = gadgetElement(gadget, target, label);
      label = gadget.type === 'label' ? gadget.text : '';
      if (control) {
        control.dataset.gadget = gadget.id;
        controls.set(gadget.id, control);
      }
      const isStandard = gadget.type === 'button' && (gadget.id === ACCEPT || gadget.id === CANCEL);
      (isStandard ? standard : container).append(element);
    });
  };
  fill(form, -1);
  if (standard.childElementCount) form.append(standard);
  form.controls = controls;
  form.layout = layoutOf(dialog);
}

// What the form's structure depends on; values may change without a rebuild.
function layoutOf(dialog) {
  return JSON.stringify(dialog.gadgets.map(({ value, ...rest }) => rest)) + dialog.title;
}

function showValues(form, dialog) {
  for (const gadget of dialog.gadgets) {
    const control = form.controls.get(gadget.id);
    if (!control || gadget.value === undefined) continue;
    const typing = control === document.activeElement && control.type === 'number';
    if (control.type === 'checkbox') control.checked = gadget.value;
    else if (control.tagName === 'SELECT') control.value = String(gadget.value);
    else if (control.type === 'number' && !typing) control.value = numberText(gadget.value);
  }
}

function showDialog(form, dialog, target) {
  if (form.layout !== layoutOf(dialog)) buildDialog(form, dialog, target);
  showValues(form, dialog);
}

let lastAnswer = 0;

function showState(state) {
  // Answers to requests sent in quick succession may arrive out of order; the dialogs are as
  // the newest says.
  if (state.answer < lastAnswer) return;
  lastAnswer = state.answer;
  showDialog($('panel'), state.panel, 'panel');
  const modal = $('modal');
  if (state.modal) {
    const form = $('modal-form');
    if (form.layout !== layoutOf(state.modal)) {
      buildDialog(form, state.modal, 'modal');
      form.prepend(Object.assign(document.createElement('h2'), { textContent: state.modal.title }));
    }
    showValues(form, state.modal);
    if (!modal.open) modal.showModal();
  } else if (modal.open) {
    modal.close();
  }
  want(state.generation);
}

async function act(request) {
  try {
    showState(await request);
    say('');
  } catch (error) {
    say(error.message, true);
    // The fields go back to what the dialogs hold.
    showState(await api('api/state'));
  }
}

function edit(target, id, value) {
  editSent = performance.now();
  act(api('api/edit', { dialog: target, id, value }));
}

function press(target, id) {
  editSent = performance.now();
  act(api('api/press', { dialog: target, id }));
}

// The Escape key cancels the modal dialog, as its Cancel button does.
$('modal').addEventListener('cancel', (event) => {
  event.preventDefault();
  press('modal', CANCEL);
});

// ---- the preview ----

let wanted = 0;     // the generation the page waits for
let shown = -1;     // the generation on show
let loading = false;
let editSent = null;

function want(generation) {
  if (generation > wanted) wanted = generation;
  document.body.dataset.wanted = wanted;
  pump();
}

// One picture request at a time, always for the newest generation: pictures that newer edits
// have made stale are never fetched.
async function pump() {
  if (loading) return;
  loading = true;
  try {
    while (shown < wanted || shown < 0) {
      const response = await fetch(withToken(`api/preview?after=${wanted}`));
      if (response.status === 204) continue;
      const generation = Number(response.headers.get('X-Generation'));
      const effect = Number(response.headers.get('X-Effect-Milliseconds'));
      if (!response.ok) {
        const answer = await response.json();
        say(answer.error, true);
        shown = generation;
        document.body.dataset.shown = shown;
        break;
      }
      const url = URL.createObjectURL(await response.blob());
      const image = $('preview');
      const old = image.src;
      image.src = url;
      await image.decode().catch(() => {});
      if (old.startsWith('blob:')) URL.revokeObjectURL(old);
      shown = generation;
      document.body.dataset.shown = shown;
      showTiming(effect, response.headers.get('X-Effect-Failed') === 'yes');
      if ($('show-stages').checked) showStages();
    }
  } catch (error) {
    say(error.message, true);
  } finally {
    loading = false;
  }
}

function showTiming(effect, failed) {
  let text = `frame ${effect.toFixed(0)} ms`;
  if (editSent !== null) {
    text += ` · edit to picture ${(performance.now() - editSent).toFixed(0)} ms`;
    editSent = null;
  }
  $('timing').textContent = failed ? `${text} · the effect failed this frame` : text;
}

// ---- stages ----

function figure(caption, element) {
  const item = document.createElement('figure');
  item.append(element, Object.assign(document.createElement('figcaption'), { textContent: caption }));
  return item;
}

function chainCanvas(chains, colour) {
  const canvas = document.createElement('canvas');
  canvas.width = info.width;
  canvas.height = info.height;
  const context = canvas.getContext('2d');
  context.strokeStyle = colour;
  for (const chain of chains) {
    context.beginPath();
    chain.forEach(([x, y], i) => (i ? context.lineTo(x + 0.5, y + 0.5) : context.moveTo(x + 0.5, y + 0.5)));
    context.stroke();
  }
  return canvas;
}

async function showStages() {
  const stages = $('stages');
  try {
    const record = await api('api/stages');
    const image = (name) => Object.assign(document.createElement('img'),
      { src: withToken(`api/stage.png?name=${name}&g=${record.generation}`), alt: name });
    const curves = Object.assign(document.createElement('img'),
      { src: withToken(`api/picture.svg?g=${record.generation}`), alt: 'curves' });
    curves.style.background = '#fff';
    stages.replaceChildren(
      figure('Edges detected', image('detected')),
      figure('Creases suppressed', image('suppressed')),
      figure('Edges thinned', image('thinned')),
      figure('Chains: silhouette (red), crease (green)',
        (() => {
          const canvas = chainCanvas(record.chains.silhouette, '#f44');
          const crease = chainCanvas(record.chains.crease, '#4f4');
          canvas.getContext('2d').drawImage(crease, 0, 0);
          return canvas;
        })()),
      figure('Curves', curves),
      figure('Lines', image('lines')));
  } catch (error) {
    stages.replaceChildren(Object.assign(document.createElement('p'), { className: 'error', textContent: error.message }));
  }
}

$('show-stages').addEventListener('change', () => {
  $('stages').hidden = !$('show-stages').checked;
  if ($('show-stages').checked) showStages();
});

// ---- frames, saving, downloads ----

let info = null;

$('frame').addEventListener('input', async () => {
  const frame = info.frames[Number($('frame').value)];
  $('frame-number').textContent = frame;
  editSent = performance.now();
  try {
    want((await api('api/frame', { frame })).generation);
  } catch (error) {
    say(error.message, true);
  }
});

$('save').addEventListener('click', async () => {
  const path = $('save-path').value.trim();
  try {
    const answer = await api('api/save', path ? { path } : {});
    say(`Saved ${answer.saved}.`);
  } catch (error) {
    say(error.message, true);
  }
});

async function start() {
  info = await api('api/info');
  $('frame').max = info.frames.length - 1;
  $('frame-number').textContent = info.frames[0];
  $('frame-control').hidden = info.frames.length < 2;
  $('save-path').value = info.settingsFile;
  $('download-png').href = withToken('api/picture.png');
  $('download-svg').href = withToken('api/picture.svg');
  showState(await api('api/state'));
  document.body.dataset.ready = 'yes';
}

start().catch((error) => say(error.message, true));
