'use strict';
// A stand-in for the Google Maps JavaScript API, for tests: just the part the map page
// uses, drawing nothing. It records what the page asked for in window.fakeMaps, where the
// test reads it, and lets the test fire map and marker events through
// google.maps.event.trigger. Like the real API it reads its key and callback from its own
// script URL and calls the callback once it is ready.
(function () {
  const recorded = {
    scriptUrls: [],  // every URL this script was loaded from
    keys: [],        // the key as the service would read it from the URL
    maps: [],        // {element, center, zoom}
    markers: [],     // the Marker objects, in creation order
    infoWindows: [], // the InfoWindow objects, in creation order
    animations: [],  // "index:BOUNCE" or "index:null", one per setAnimation call
  };
  window.fakeMaps = recorded;

  class Listeners {
    constructor() { this.listeners = {}; }
    addListener(name, handler) {
      (this.listeners[name] = this.listeners[name] || []).push(handler);
      return {remove: () => { this.listeners[name] = this.listeners[name].filter((h) => h !== handler); }};
    }
    fire(name, ...args) {
      for (const handler of (this.listeners[name] || []).slice()) handler(...args);
    }
  }

  class LatLng {
    constructor(lat, lng) { this.latValue = lat; this.lngValue = lng; }
    lat() { return this.latValue; }
    lng() { return this.lngValue; }
  }
  const toLatLng = (p) => (p instanceof LatLng ? p : new LatLng(p.lat, p.lng));

  const Animation = {BOUNCE: 1, DROP: 2};

  class Map extends Listeners {
    constructor(element, options) {
      super();
      this.element = element;
      this.center = toLatLng(options.center);
      this.zoom = options.zoom;
      recorded.maps.push(this);
      // The real map reports its first tiles shortly after it is made.
      setTimeout(() => this.fire('tilesloaded'), 0);
    }
    getCenter() { return this.center; }
    getZoom() { return this.zoom; }
  }

  class Marker extends Listeners {
    constructor(options) {
      super();
      this.index = recorded.markers.length;
      this.position = toLatLng(options.position);
      this.map = options.map || null;
      this.title = options.title;
      this.animation = null;
      recorded.markers.push(this);
    }
    getPosition() { return this.position; }
    getMap() { return this.map; }
    getTitle() { return this.title; }
    getAnimation() { return this.animation; }
    setAnimation(animation) {
      this.animation = animation;
      recorded.animations.push(this.index + ':' + (animation === Animation.BOUNCE ? 'BOUNCE' : String(animation)));
    }
  }

  class InfoWindow extends Listeners {
    constructor(options) {
      super();
      this.content = options.content;
      this.options = options;
      this.anchor = null;  // the marker it is open on, null when closed
      recorded.infoWindows.push(this);
    }
    open(options) { this.anchor = options.anchor; }
    close() { this.anchor = null; }
    getContent() { return this.content; }
  }

  const event = {
    addListener: (target, name, handler) => target.addListener(name, handler),
    trigger: (target, name, ...args) => target.fire(name, ...args),
  };

  window.google = {maps: {Map, Marker, InfoWindow, LatLng, Animation, event}};

  const url = new URL(document.currentScript.src);
  recorded.scriptUrls.push(url.href);
  recorded.keys.push(url.searchParams.get('key'));
  const callback = url.searchParams.get('callback');
  setTimeout(() => window[callback](), 0);
})();
