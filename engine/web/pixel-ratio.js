// SDL sizes the canvas's backing store as its size on the page times what this returns. The device's pixel ratio,
// but never more pixels than the art can fill (BrowserHost sets Module.engineMostWidth and Height from the design size):
// a phone at ratio 3 would otherwise have four times the pixels of the pictures, each one filled by the GPU (in
// software WebGL, by the CPU) for no sharper picture.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var width = Module['engineMostWidth'];
    var height = Module['engineMostHeight'];
    var canvas = Module['canvas'];
    if (!width || !height || !canvas || !canvas.clientWidth || !canvas.clientHeight) return ratio;
    return Math.min(ratio, width / canvas.clientWidth, height / canvas.clientHeight);
  },
});
