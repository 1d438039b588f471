// Stand-in for the YouTube IFrame Player API script, served in its place by
// tests. It defines `YT.Player` the way the published API does, records what
// the page asks of it on `window.__fakeYT`, and lets the test play the part
// of the player (state changes, errors, the autoplay refusal).
//
// Set `window.__fakeYTConfig` before the script runs to change its manner:
//   holdApiReady: true   do not call onYouTubeIframeAPIReady (test calls __fakeYT.apiReady())
//   holdPlayerReady: true  do not fire onReady (test calls __fakeYT.playerReady())
//   autoPlay: false      loadVideoById does not start playing on its own
//   durationSeconds: n   length reported for every video (default 240)
//
// Like the real API it replaces the host element with an iframe of the same id.
//
// Recorded on window.__fakeYT:
//   constructed  [{ elementId, options }] for every `new YT.Player`
//   calls        [{ name, args }] for every player call except the getters
//   scriptRuns   how often this script ran
// Driving: fireState(code), fireError(code), fireAutoplayBlocked(), setTime(seconds).
(function () {
  'use strict';
  var config = window.__fakeYTConfig || {};
  var fake = (window.__fakeYT = window.__fakeYT || { constructed: [], calls: [], scriptRuns: 0 });
  fake.scriptRuns += 1;

  function later(fn) {
    setTimeout(fn, 0);
  }

  function Player(elementId, options) {
    this.elementId = elementId;
    this.options = options || {};
    this.state = -1;
    this.videoId = null;
    this.volume = 100;
    this.positionSeconds = 0;
    this.playingSinceMs = null;
    fake.constructed.push({ elementId: elementId, options: options });
    fake.player = this;
    // Like the real API, the host element is replaced by the player's frame,
    // which takes over its id.
    var host = typeof elementId === 'string' ? document.getElementById(elementId) : elementId;
    if (!host) throw new Error('YT.Player: no element ' + elementId);
    var frame = document.createElement('iframe');
    frame.id = host.id;
    frame.title = 'YouTube video player';
    frame.setAttribute('width', this.options.width || '640');
    frame.setAttribute('height', this.options.height || '360');
    frame.setAttribute('data-fake-youtube-player', '');
    host.replaceWith(frame);
    this.frame = frame;
    var self = this;
    fake.playerReady = function () {
      self.fire('onReady');
    };
    if (!config.holdPlayerReady) later(fake.playerReady);
  }

  Player.prototype.fire = function (name, data) {
    var handler = this.options.events && this.options.events[name];
    if (typeof handler === 'function') handler({ target: this, data: data });
  };

  Player.prototype.record = function (name, args) {
    fake.calls.push({ name: name, args: Array.prototype.slice.call(args) });
  };

  Player.prototype.setState = function (code) {
    if (code === 1 && this.state !== 1) this.playingSinceMs = Date.now();
    if (code !== 1 && this.state === 1) {
      this.positionSeconds = this.getCurrentTime();
      this.playingSinceMs = null;
    }
    this.state = code;
    this.fire('onStateChange', code);
  };

  Player.prototype.loadVideoById = function (videoId) {
    this.record('loadVideoById', arguments);
    var self = this;
    this.videoId = videoId;
    this.positionSeconds = 0;
    this.playingSinceMs = null;
    this.state = -1;
    if (config.autoPlay === false) return;
    later(function () {
      if (self.videoId !== videoId) return;
      self.setState(3);
      self.setState(1);
    });
  };

  Player.prototype.playVideo = function () {
    this.record('playVideo', arguments);
    var self = this;
    later(function () {
      if (self.state !== 1) self.setState(1);
    });
  };

  Player.prototype.pauseVideo = function () {
    this.record('pauseVideo', arguments);
    var self = this;
    later(function () {
      if (self.state === 1 || self.state === 3) self.setState(2);
    });
  };

  Player.prototype.seekTo = function (seconds) {
    this.record('seekTo', arguments);
    this.positionSeconds = seconds;
    if (this.playingSinceMs !== null) this.playingSinceMs = Date.now();
  };

  Player.prototype.setVolume = function (volume) {
    this.record('setVolume', arguments);
    this.volume = volume;
  };

  Player.prototype.getCurrentTime = function () {
    if (this.playingSinceMs === null) return this.positionSeconds;
    return this.positionSeconds + (Date.now() - this.playingSinceMs) / 1000;
  };

  Player.prototype.getDuration = function () {
    return this.videoId ? config.durationSeconds || 240 : 0;
  };

  fake.fireState = function (code) {
    fake.player.setState(code);
  };
  fake.fireError = function (code) {
    fake.player.fire('onError', code);
  };
  fake.fireAutoplayBlocked = function () {
    fake.player.fire('onAutoplayBlocked');
  };
  fake.setTime = function (seconds) {
    fake.player.positionSeconds = seconds;
    if (fake.player.playingSinceMs !== null) fake.player.playingSinceMs = Date.now();
  };
  fake.callsNamed = function (name) {
    return fake.calls.filter(function (call) {
      return call.name === name;
    });
  };

  window.YT = {
    Player: Player,
    PlayerState: { UNSTARTED: -1, ENDED: 0, PLAYING: 1, PAUSED: 2, BUFFERING: 3, CUED: 5 },
  };
  fake.apiReady = function () {
    if (typeof window.onYouTubeIframeAPIReady === 'function') window.onYouTubeIframeAPIReady();
  };
  if (!config.holdApiReady) later(fake.apiReady);
})();
