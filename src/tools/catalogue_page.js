(function () {
  var table = document.getElementById('movies'), body = table.tBodies[0];
  var heads = Array.prototype.slice.call(table.tHead.querySelectorAll('th[data-key]'));
  var rows = Array.prototype.slice.call(body.rows);
  var filter = document.getElementById('filter'), count = document.getElementById('shown');
  var collator = new Intl.Collator(undefined, {sensitivity: 'base', numeric: true});
  /* A cell's sort key; none for an empty value or one that does not read,
     which sorts last whichever the order. */
  function key(row, i) {
    var cell = row.cells[i], type = heads[i].getAttribute('data-type');
    if (type === 'number') { var n = parseInt(cell.textContent, 10); return isNaN(n) ? null : n; }
    if (type === 'minutes') { return cell.hasAttribute('data-minutes') ? +cell.getAttribute('data-minutes') : null; }
    return cell.textContent.trim() === '' ? null : cell.textContent;
  }
  function compare(a, b) {
    if (typeof a === 'number') return a === b ? 0 : (a < b ? -1 : 1);
    return collator.compare(a, b);
  }
  function sortBy(i) {
    var up = heads[i].getAttribute('aria-sort') !== 'ascending';
    heads.forEach(function (h) { h.removeAttribute('aria-sort'); });
    heads[i].setAttribute('aria-sort', up ? 'ascending' : 'descending');
    var keys = new Map(rows.map(function (row) { return [row, key(row, i)]; }));
    rows.sort(function (a, b) {
      var ka = keys.get(a), kb = keys.get(b);
      if (ka === null || kb === null) return (ka === null) - (kb === null);
      var c = compare(ka, kb);
      return up ? c : -c;
    });
    rows.forEach(function (row) { body.appendChild(row); });
  }
  /* Letters with and without their accents are one letter, in either case. */
  function folded(text) {
    return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase()
      .replace(/\u00df/g, 'ss').replace(/\u00e6/g, 'ae').replace(/\u0192/g, 'f')
      .replace(/\u00aa/g, 'a').replace(/\u00ba/g, 'o').replace(/\u03c2/g, '\u03c3');
  }
  var texts = new Map(rows.map(function (row) {
    return [row, folded(Array.prototype.map.call(row.cells, function (c) { return c.textContent; }).join('\n'))];
  }));
  function applyFilter() {
    var wanted = folded(filter.value), shown = 0;
    rows.forEach(function (row) {
      row.hidden = wanted !== '' && texts.get(row).indexOf(wanted) < 0;
      if (!row.hidden) shown++;
    });
    count.textContent = shown + ' of ' + rows.length + ' movies shown';
  }
  heads.forEach(function (h, i) {
    h.querySelector('button').addEventListener('click', function () { sortBy(i); });
  });
  filter.addEventListener('input', applyFilter);
  /* The day of printing, on every printed page of the table. */
  var printed = document.getElementById('printed');
  function stamp() {
    var d = new Date();
    function two(n) { return (n < 10 ? '0' : '') + n; }
    printed.textContent = 'Movie catalogue, printed ' + d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate());
  }
  stamp();
  window.addEventListener('beforeprint', stamp);
  var query = new URLSearchParams(location.search);
  if (query.has('filter')) filter.value = query.get('filter');
  applyFilter();
  heads.forEach(function (h) {
    if (h.getAttribute('data-key') !== query.get('sort')) return;
    var button = h.querySelector('button');
    button.click();
    if (query.get('order') === 'descending') button.click();
  });
})();
