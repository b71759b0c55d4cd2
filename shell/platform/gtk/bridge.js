// The page's only door to the shell, injected before any page script runs, into the program's own pages only.
//
//   window.__QUELTO__.invoke(command, argsJson) -> Promise<string>  JSON text of the command's answer;
//                                                 rejects with the shell's message string, unchanged
//   window.__QUELTO__.listen(event, handler)    -> Promise<number>  handler(payloadJson) per delivery
//   window.__QUELTO__.unlisten(id)              -> Promise<void>
//   window.__QUELTO__.env                       -> the NEXT_PUBLIC_* settings of the program's environment
//   window.__QUELTO__.build                     -> this build's public settings (vendor domain, outside hosts)
//
// The file runs twice per page. In the program's own isolated script world ("relay") it holds the shell's
// message channel, which no page script can see: a document that is not the program's own never gets the
// relay, so it never reaches the shell, not even while a navigation is under way. In the page's world
// ("page") it defines window.__QUELTO__, whose calls reach the relay as window messages.
//
// JSON crosses the boundary as text both ways: script objects do not keep member order.
// This file is one function expression; the program appends the call with the role and the settings.
(function (role, env, build) {
  'use strict';
  var REQUEST = 'quelto:request';
  var REPLY = 'quelto:reply';

  function messageOf(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }

  if (role === 'relay') {
    var handlers = window.webkit && window.webkit.messageHandlers;
    var channel = handlers && handlers.quelto;
    if (!channel) return;
    window.addEventListener('message', function (event) {
      var data = event.data;
      if (event.source !== window || !data || data.type !== REQUEST) return;
      var id = data.id;
      function reply(ok, value) {
        window.postMessage({ type: REPLY, id: id, ok: ok, value: value }, '*');
      }
      if (typeof data.command !== 'string' || typeof data.args !== 'string') {
        reply(false, 'malformed bridge message');
        return;
      }
      channel.postMessage([data.command, data.args]).then(
        function (answer) {
          reply(true, answer);
        },
        function (error) {
          reply(false, messageOf(error));
        }
      );
    });
    return;
  }

  if (window.__QUELTO__) return;
  var pending = new Map(); // request id -> {resolve, reject}
  var nextRequest = 1;
  var callbacks = new Map(); // callback id -> page handler
  var listeners = new Map(); // listener id (the shell's) -> callback id
  var nextCallback = 1;

  window.addEventListener('message', function (event) {
    var data = event.data;
    if (event.source !== window || !data || data.type !== REPLY) return;
    var waiting = pending.get(data.id);
    if (!waiting) return;
    pending.delete(data.id);
    if (data.ok) waiting.resolve(data.value);
    else waiting.reject(data.value);
  });

  function call(command, argsJson) {
    return new Promise(function (resolve, reject) {
      var id = nextRequest++;
      pending.set(id, { resolve: resolve, reject: reject });
      window.postMessage({ type: REQUEST, id: id, command: command, args: argsJson }, '*');
    });
  }

  function invoke(command, argsJson) {
    if (typeof command !== 'string') return Promise.reject('invoke: the command name must be a string');
    if (argsJson === undefined || argsJson === null) argsJson = '{}';
    if (typeof argsJson !== 'string') return Promise.reject('invoke: the arguments must be JSON text');
    return call(command, argsJson);
  }

  function listen(event, handler) {
    if (typeof handler !== 'function') return Promise.reject('listen: the handler must be a function');
    // The handler is known before the shell can deliver anything to it.
    var callback = nextCallback++;
    callbacks.set(callback, handler);
    return call('event|listen', JSON.stringify({ event: event, handler: callback })).then(
      function (answer) {
        var id = JSON.parse(answer);
        listeners.set(id, callback);
        return id;
      },
      function (error) {
        callbacks.delete(callback);
        throw error;
      }
    );
  }

  function unlisten(id) {
    // Deliveries stop at once, before the shell has answered.
    var callback = listeners.get(id);
    if (callback !== undefined) {
      callbacks.delete(callback);
      listeners.delete(id);
    }
    return call('event|unlisten', JSON.stringify({ eventId: id })).then(function () {
      return undefined;
    });
  }

  // Called by the shell with the callback ids of one event and its payload as JSON text.
  function deliver(callbackIds, payloadJson) {
    callbackIds.forEach(function (callback) {
      var handler = callbacks.get(callback);
      if (!handler) return;
      try {
        handler(payloadJson);
      } catch (error) {
        console.error(error);
      }
    });
  }

  Object.defineProperty(window, '__QUELTO_EVENTS__', { value: deliver });
  Object.defineProperty(window, '__QUELTO__', {
    value: Object.freeze({
      invoke: invoke,
      listen: listen,
      unlisten: unlisten,
      env: Object.freeze(Object.assign({}, env)),
      build: Object.freeze(Object.assign({}, build)),
    }),
    enumerable: true,
  });
})
