// Puts the stored theme on the page before its first paint, so a vendor on the dark theme never sees the
// loading screen flash light while the scripts load. The store keeps the class in step from then on.
(function () {
  try {
    var record = JSON.parse(localStorage.getItem('quelto-desktop-store') || 'null');
    if (record && record.state && record.state.theme === 'dark') document.documentElement.classList.add('dark');
  } catch (e) {
    // no storage, or a record that is not JSON: the light default stands
  }
})();
