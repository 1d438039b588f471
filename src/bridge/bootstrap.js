// The page's side of the shell bridge. Injected at document start into the
// top frame only; the shell fills in TOKEN with a value made
// fresh for each run, so frames of other origins (the embedded player)
// cannot call the shell: they can neither see this closure nor guess it.
(() => {
  'use strict';
  const TOKEN = '__KELO_CALL_TOKEN__';
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kelo;
  if (!channel || window.__KELO__) return;
  const postMessage = channel.postMessage.bind(channel);
  const handlers = new Map();

  const errorOf = (reason) => {
    if (reason instanceof Error) return reason;
    return new Error(typeof reason === 'string' ? reason : String(reason));
  };

  // The shell answers with the value as JSON text, or rejects with the
  // exact failure text of the command.
  const invoke = (cmd, args) => {
    let message;
    try {
      message = JSON.stringify({ cmd, args: args === undefined ? {} : args, token: TOKEN });
    } catch (error) {
      return Promise.reject(errorOf(error));
    }
    return postMessage(message).then(
      (text) => (text === undefined || text === '' ? null : JSON.parse(text)),
      (reason) => {
        throw errorOf(reason);
      },
    );
  };

  const listen = (event, handler) =>
    invoke('event:listen', { event }).then((id) => {
      handlers.set(id, handler);
      let listening = true;
      return () => {
        if (!listening) return;
        listening = false;
        handlers.delete(id);
        invoke('event:unlisten', { event, id }).catch(() => {});
      };
    });

  // Called by the shell with the ids of the listeners that asked for this
  // event. A throwing handler does not keep the others from running.
  const deliver = (event, ids, payload) => {
    for (const id of ids) {
      const handler = handlers.get(id);
      if (!handler) continue;
      try {
        handler(payload);
      } catch (error) {
        setTimeout(() => {
          throw error;
        });
      }
    }
  };

  Object.defineProperty(window, '__KELO_EVENT__', { value: deliver });
  Object.defineProperty(window, '__KELO__', {
    value: Object.freeze({ invoke, listen }),
    enumerable: true,
  });
})();
