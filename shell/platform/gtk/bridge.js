// The page's only door to the shell, injected before any page script runs.
//
//   window.__QUELTO__.invoke(command, argsJson) -> Promise<string>  JSON text of the command's answer;
//                                                 rejects with the shell's message string, unchanged
//   window.__QUELTO__.listen(event, handler)    -> Promise<number>  handler(payloadJson) per delivery
//   window.__QUELTO__.unlisten(id)              -> Promise<void>
//   window.__QUELTO__.env                       -> the NEXT_PUBLIC_* settings of the program's environment
//
// JSON crosses the boundary as text both ways: script objects do not keep member order.
// This file is one function expression; the program appends the call with the settings object.
(function (env) {
  'use strict';
  if (window.__QUELTO__) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.quelto;
  if (!channel) return;

  var callbacks = new Map(); // callback id -> page handler
  var listeners = new Map(); // listener id (the shell's) -> callback id
  var nextCallback = 1;

  function messageOf(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }

  function call(command, argsJson) {
    return channel.postMessage([command, argsJson]).then(
      function (answer) {
        return answer;
      },
      function (error) {
        throw messageOf(error);
      }
    );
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
    }),
    enumerable: true,
  });
})
