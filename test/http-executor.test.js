'use strict';
// The engine's HTTP requests executed by JavaScript: requests as the live
// client's executeHttpRequest receives them, answers through
// HttpRequestCallback, what the engine sees of them, and teardown.
const test = require('node:test');
const assert = require('node:assert/strict');
const v8 = require('v8');
const vm = require('vm');
const { addon, sim, fresh, waitFor, settle, callbacks } = require('./live-helpers');
const { runFixture, lastJson, leakChecked } = require('./helpers');

v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');

const TIMING = 'sdk/statistics/timeConsuming/httpRequest';
const DROPPED = 'HttpRequestCallback was collected without an answer';

// A live client whose executeHttpRequest keeps what it is handed.
function recordingClient() {
  const calls = [];
  const client = callbacks({ executeHttpRequest: (request, callback, value) => calls.push({ request, callback, value }) });
  addon.engineSdk_onAppInit(client, '5.1.0');
  return calls;
}

const completionsOf = (id) => sim.httpCompletions().filter((c) => c.id === id);

test('requests reach executeHttpRequest as the engine made them, in queuing order', async (t) => {
  t.beforeEach(() => fresh());

  await t.test('url, method, type, headers in order, body only when non-empty, the engine value', async () => {
    const calls = recordingClient();
    const body = Buffer.from([0, 1, 2, 250, 255]);
    // Issued while the JavaScript thread is busy here: all three wait in the queue.
    const ids = [
      sim.httpRequest({ url: 'http://a/1', method: 1, type: 2, headers: [{ name: 'B', value: '2' }, { name: 'A', value: '1' }, { name: 'B', value: 'again' }], body, value: 7 }),
      sim.httpRequest({ url: 'http://a/2', value: -3 }),
      sim.httpRequest({ url: 'http://a/3', method: 4, body: Buffer.alloc(0) }, { thread: 3 }),
    ];
    assert.ok(ids.every((id) => typeof id === 'number'));
    await waitFor(() => calls.length === 3);
    assert.deepEqual(calls.map((c) => c.request.url), ['http://a/1', 'http://a/2', 'http://a/3']);
    const [first, second, third] = calls.map((c) => c.request);
    assert.equal(first.method, 1);
    assert.equal(first.type, 2);
    assert.deepEqual(first.headers, [{ name: 'B', value: '2' }, { name: 'A', value: '1' }, { name: 'B', value: 'again' }]);
    assert.ok(Buffer.isBuffer(first.body));
    assert.deepEqual([...first.body], [...body]);
    assert.deepEqual(Object.keys(second).sort(), ['headers', 'method', 'type', 'url']);
    assert.equal('body' in third, false);
    assert.equal(third.method, 4);
    assert.deepEqual(calls.map((c) => c.value), [7, -3, 0]);
    for (const c of calls) assert.ok(c.callback instanceof addon.HttpRequestCallback);
    assert.notEqual(calls[0].callback, calls[1].callback);
  });

  await t.test('200 requests from four engine threads are each handed over once', async () => {
    const calls = recordingClient();
    await sim.httpRequests({ url: 'http://many' }, 200, 4);
    await waitFor(() => calls.length === 200);
    await settle();
    assert.equal(calls.length, 200);
    assert.equal(new Set(calls.map((c) => c.callback)).size, 200);
  });
});

test('HttpRequestCallback completes the engine request once', async (t) => {
  t.beforeEach(() => fresh());

  await t.test('onSuccess converts the answer and completes once; later answers do nothing', async () => {
    const calls = recordingClient();
    const id = sim.httpRequest({ url: 'http://once' });
    await waitFor(() => calls.length === 1);
    const { callback } = calls[0];
    const answer = { statusCode: '201', headers: [{ name: 'X-Id', value: 42 }, { name: 'Set', value: 'a=b' }], body: Buffer.from('hello \u00ff') };
    assert.equal(callback.onSuccess(answer), undefined);
    callback.onSuccess({ statusCode: 500 });
    callback.onFailed({ statusCode: 500 }, 'late');
    const done = completionsOf(id);
    assert.equal(done.length, 1);
    assert.equal(done[0].ok, true);
    assert.equal(done[0].statusCode, 201);
    assert.deepEqual(done[0].headers, [{ name: 'X-Id', value: '42' }, { name: 'Set', value: 'a=b' }]);
    assert.deepEqual(done[0].body, Buffer.from('hello \u00ff'));
    assert.equal(done[0].url, 'http://once');
  });

  await t.test('onFailed needs exactly its two arguments; a refused call leaves the request pending', async () => {
    const calls = recordingClient();
    const id = sim.httpRequest({ url: 'http://fail' });
    await waitFor(() => calls.length === 1);
    const { callback } = calls[0];
    assert.throws(() => callback.onFailed({ statusCode: 503 }), { message: 'Expected 2 arguments' });
    assert.throws(() => callback.onFailed({ statusCode: 503 }, 'x', 'y'), { message: 'Expected 2 arguments' });
    assert.equal(completionsOf(id).length, 0);
    callback.onFailed({ statusCode: 503, body: new Uint8Array([9, 8]) }, 404);
    const done = completionsOf(id);
    assert.equal(done.length, 1);
    assert.equal(done[0].ok, false);
    assert.equal(done[0].message, '404');
    assert.equal(done[0].statusCode, 503);
    assert.deepEqual([...done[0].body], [9, 8]);
  });

  await t.test('a getter that answers again while the answer is read completes nothing twice', async () => {
    const calls = recordingClient();
    const id = sim.httpRequest({ url: 'http://reentrant' });
    await waitFor(() => calls.length === 1);
    const { callback } = calls[0];
    callback.onSuccess({ get statusCode() { callback.onSuccess({ statusCode: 1 }); return 200; } });
    assert.deepEqual(completionsOf(id).map((c) => c.statusCode), [200]);
  });

  await t.test('an answer that cannot be read raises and still completes the request, with empty values', async () => {
    const calls = recordingClient();
    const id = sim.httpRequest({ url: 'http://bad' });
    await waitFor(() => calls.length === 1);
    assert.throws(() => calls[0].callback.onSuccess(undefined), TypeError);
    const done = completionsOf(id);
    assert.equal(done.length, 1);
    assert.equal(done[0].statusCode, 0);
    assert.equal(done[0].body.length, 0);
  });

  await t.test('an instance JavaScript drops unanswered completes its request as failed when collected', async () => {
    const kept = [];
    const client = callbacks({ executeHttpRequest() { kept.push(1); } });
    addon.engineSdk_onAppInit(client, '5.1.0');
    sim.clearLogLines();
    const id = sim.httpRequest({ url: 'http://user:secret@dropped', type: 7 });
    await waitFor(() => kept.length === 1);
    await waitFor(() => { gc(); return completionsOf(id).length === 1; });
    const [done] = completionsOf(id);
    assert.equal(done.ok, false);
    assert.equal(done.message, DROPPED);
    assert.equal(sim.objects().httpCallbacks, 0);
    // One warning of the class, without the URL (it may carry credentials).
    assert.deepEqual(sim.logLines().filter((l) => l.tag === 'HttpRequestCallback')
      .map(({ file, severity, text }) => ({ file, severity, text })),
    [{ file: 'src/client/http_request_callback', severity: 10, text: 'a request of type 7 was dropped unanswered' }]);
  });

  await t.test('a live client without executeHttpRequest: the request fails once its instance is collected', async () => {
    addon.engineSdk_onAppInit({}, '5.1.0');
    const id = sim.httpRequest({ url: 'http://nobody' });
    await waitFor(() => { gc(); return completionsOf(id).length === 1; });
    assert.equal(completionsOf(id)[0].message, DROPPED);
  });

  await t.test('every step is timed to the analytics client', async () => {
    const calls = recordingClient();
    sim.httpRequest({ url: 'http://t1' });
    sim.httpRequest({ url: 'http://t2' });
    await waitFor(() => calls.length === 2);
    calls[0].callback.onSuccess({ statusCode: 200 });
    calls[1].callback.onFailed({ statusCode: 500 }, 'no');
    const names = sim.tally().filter((e) => e.url === TIMING).map((e) => e.strValues.name);
    assert.deepEqual(names, [
      'httpSendRequest-doRequest', 'httpDoRequest-CompleteRequest',
      'httpSendRequest-doRequest', 'httpDoRequest-CompleteRequest',
      'httpSendRequest-httpRequestSucceed', 'httpSendRequest-httpRequestFailed',
    ]);
    for (const e of sim.tally().filter((x) => x.url === TIMING)) {
      assert.equal(typeof e.numValues.time, 'number');
      assert.ok(e.numValues.time >= 0 && e.numValues.time < 60000, JSON.stringify(e));
      assert.deepEqual([e.count, e.flag], [1, 0]);
    }
  });
});

test('the dispatcher lets waiting requests run between two engine events', async () => {
  fresh();
  let events = 0;
  let seenAtRequest = -1;
  addon.engineSdk_onAppInit(callbacks({ executeHttpRequest() { seenAtRequest = events; } }), '5.1.0');
  assert.equal(addon.engineSdk_createLivePlayEngine(callbacks({ onServerTimestampOffset() { events++; } })), 0);
  // 2,000 events queued first, then one request, while JavaScript waits here.
  const fired = sim.fireMany('LivePlayEngineCallback.OnServerTimestampOffset', [5], 2000, 2);
  sim.waitIdle();
  sim.httpRequest({ url: 'http://between' });
  await fired;
  await waitFor(() => events === 2000 && seenAtRequest >= 0);
  assert.ok(seenAtRequest < 10, `the request waited for ${seenAtRequest} events`);
});

test('teardown with requests queued and unanswered frees them without calling JavaScript (child process)', async () => {
  const r = await runFixture('http-teardown.js', [], 60000, leakChecked());
  assert.equal(r.code, 0, r.stderr);
  const out = lastJson(r.stdout);
  // Five handed to JavaScript and kept unanswered, five still queued: the
  // queued ones never reach JavaScript, none is completed, and every engine
  // callback is freed.
  assert.deepEqual(out, { handed: 5, completions: 0, callbacksAlive: 0 });
});
