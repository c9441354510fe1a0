// Paints the last chosen theme before the application's code loads, so the
// first frame already has the right colours. Any failure leaves the
// stylesheet's defaults in place until the app applies the setting itself.
(function () {
  try {
    var text = localStorage.getItem("hollyvane.paint");
    if (text == null) text = localStorage.getItem("plosk.paint");
    if (!text) return;
    var cache = JSON.parse(text);
    var dark =
      cache.theme === "dark" ||
      (cache.theme === "system" && window.matchMedia("(prefers-color-scheme: dark)").matches);
    var half = dark ? cache.dark : cache.light;
    if (!half || typeof half.style !== "string") return;
    var root = document.documentElement;
    root.style.cssText = half.style;
    var data = half.data || {};
    for (var key in data) {
      if (Object.prototype.hasOwnProperty.call(data, key)) root.setAttribute("data-" + key, String(data[key]));
    }
  } catch (e) {
    /* nothing painted; the stylesheet's defaults stand */
  }
})();
