// dialog_layout.cpp: a dialog template mapped to character cells. PM places controls to the
// pixel; a cell is 4 x 8 dialog units, so rounding each control alone puts rows that the
// template spaces evenly (11 units apart) on rows 1, 1, 2, 1 apart. The template is therefore
// laid out as a whole:
//  - every edge first rounds to the nearest cell edge (units.h);
//  - an entry field is widened, on the side away from its text, to show at least
//    entryFieldCharacters() characters between its margins;
//  - a group box widens to keep one blank column between its side lines and its members;
//  - within each group box, and among the controls outside every box, the controls are taken
//    in rows (those whose centres lie within half a cell row of each other); a run of rows
//    that the template spaces equally steps by one whole number of cell rows (the spacing
//    rounded to the nearest row, a tie down, at least one) and is centred where the template
//    centres it; any other row goes where its centre rounds to. Rows keep their order and stay
//    inside their box's lines.
#include "pm/dialog/dialog_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "pm/core/units.h"

namespace pm::dialog {
namespace {

bool isEntryField(const DLGTITEM& item) {
  return item.pszClassName && std::string_view(item.pszClassName) == WC_ENTRYFIELD;
}

ItemCells nominalCells(const DLGTITEM& item) {
  const RECTL at = dialogItemPixels(item);
  return {cellEdgeX(at.xLeft), cellEdgeY(at.yBottom), cellEdgeX(at.xRight), cellEdgeY(at.yTop)};
}

// Whether box's template rectangle holds item's (in dialog units).
bool holds(const DLGTITEM& box, const DLGTITEM& item) {
  return box.x <= item.x && box.y <= item.y && item.x + item.cx <= box.x + box.cx &&
         item.y + item.cy <= box.y + box.cy;
}

// The innermost group box that holds item i, or 0 when none does (the dialog itself).
size_t containerOf(const DLGTEMPLATE& tpl, size_t i) {
  size_t best = 0;
  long bestArea = 0;
  for (size_t j = 1; j < tpl.cItems; ++j) {
    const DLGTITEM& box = tpl.items[j];
    if (j == i || !isGroupBoxItem(box) || !holds(box, tpl.items[i])) continue;
    const long area = static_cast<long>(box.cx) * box.cy;
    if (best == 0 || area < bestArea) {
      best = j;
      bestArea = area;
    }
  }
  return best;
}

// The nearest whole number, a tie going down (as cell edges do).
LONG nearest(double x) { return static_cast<LONG>(std::ceil(x - 0.5)); }

// The vertical centre of a template item, in pixels.
LONG centreOf(const DLGTITEM& item) {
  const RECTL at = dialogItemPixels(item);
  return (at.yBottom + at.yTop) / 2;
}

// The row a one-row control centred at this pixel height takes.
LONG rowOfCentre(LONG centre) { return cellEdgeY(centre - kCellHeight / 2); }

struct Row {
  std::vector<size_t> items;
  LONG centre = 0;  // pixels, of the row's first item
};

// A run of rows from first to last (indices into the rows), stepping by step cell rows.
struct Unit {
  size_t first = 0;
  size_t last = 0;
  LONG step = 0;
};

void widenEntryFields(const DLGTEMPLATE& tpl, std::vector<ItemCells>& cells) {
  for (size_t i = 1; i < tpl.cItems; ++i) {
    const DLGTITEM& item = tpl.items[i];
    if (!isEntryField(item)) continue;
    const LONG margins = (item.flStyle & ES_MARGIN) ? 2 : 0;
    const LONG wanted = std::max<LONG>(1, entryFieldCharacters(item.cx)) + margins;
    ItemCells& c = cells[i];
    const LONG missing = wanted - (c.right - c.left);
    if (missing <= 0) continue;
    if (item.flStyle & ES_RIGHT) c.left -= missing;  // the text keeps its right end
    else c.right += missing;
  }
}

void widenGroupBoxes(const DLGTEMPLATE& tpl, std::vector<ItemCells>& cells) {
  const ItemCells inside = cells[0];
  for (size_t b = 1; b < tpl.cItems; ++b) {
    if (!isGroupBoxItem(tpl.items[b])) continue;
    ItemCells& box = cells[b];
    for (size_t i = 1; i < tpl.cItems; ++i) {
      if (i == b || !holds(tpl.items[b], tpl.items[i])) continue;
      box.left = std::max(inside.left, std::min(box.left, cells[i].left - 2));
      box.right = std::min(inside.right, std::max(box.right, cells[i].right + 2));
    }
  }
}

std::vector<Row> rowsOf(const DLGTEMPLATE& tpl, const std::vector<size_t>& members) {
  std::vector<size_t> sorted = members;
  std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
    return centreOf(tpl.items[a]) > centreOf(tpl.items[b]);
  });
  std::vector<Row> rows;
  for (size_t i : sorted) {
    const LONG centre = centreOf(tpl.items[i]);
    if (rows.empty() || rows.back().centre - centre >= kCellHeight / 2)
      rows.push_back(Row{{}, centre});
    rows.back().items.push_back(i);
  }
  return rows;
}

// The rows grouped into runs of equal spacing: the longest runs first, each taking the rows
// no longer run took; the rows left over stand alone. In the order of the rows.
std::vector<Unit> unitsOf(const std::vector<Row>& rows) {
  std::vector<Unit> runs;
  for (size_t a = 0; a + 1 < rows.size();) {
    const LONG gap = rows[a].centre - rows[a + 1].centre;
    size_t b = a + 1;
    while (b + 1 < rows.size() && rows[b].centre - rows[b + 1].centre == gap) ++b;
    runs.push_back(Unit{a, b, std::max<LONG>(1, nearest(static_cast<double>(gap) / kCellHeight))});
    a = b;
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Unit& x, const Unit& y) {
    return x.last - x.first > y.last - y.first;
  });
  std::vector<bool> taken(rows.size(), false);
  std::vector<Unit> units;
  for (Unit run : runs) {
    while (run.first < run.last && taken[run.first]) ++run.first;
    while (run.last > run.first && taken[run.last]) --run.last;
    if (run.first == run.last) continue;
    for (size_t r = run.first; r <= run.last; ++r) taken[r] = true;
    units.push_back(run);
  }
  for (size_t r = 0; r < rows.size(); ++r)
    if (!taken[r]) units.push_back(Unit{r, r, 0});
  std::sort(units.begin(), units.end(),
            [](const Unit& x, const Unit& y) { return x.first < y.first; });
  return units;
}

// Places the rows of one container between the rows lowest and highest (exclusive).
void placeRows(const DLGTEMPLATE& tpl, const std::vector<size_t>& members, LONG lowest,
               LONG highest, std::vector<ItemCells>& cells) {
  const std::vector<Row> rows = rowsOf(tpl, members);
  LONG floorAbove = highest;  // the row the next unit must stay below
  for (const Unit& unit : unitsOf(rows)) {
    const double centre = (rows[unit.first].centre + rows[unit.last].centre) / 2.0;
    const LONG span = static_cast<LONG>(unit.last - unit.first) * unit.step;
    const LONG topRow = nearest((centre - kCellHeight / 2.0) / kCellHeight + span / 2.0);
    // Each item moves with its row; the unit's cells as they would then lie.
    std::vector<std::pair<size_t, LONG>> moves;
    LONG top = lowest, bottom = highest;
    for (size_t r = unit.first; r <= unit.last; ++r) {
      const LONG row = topRow - static_cast<LONG>(r - unit.first) * unit.step;
      const LONG delta = row - rowOfCentre(rows[r].centre);
      for (size_t i : rows[r].items) {
        moves.emplace_back(i, delta);
        top = std::max(top, cells[i].top + delta);
        bottom = std::min(bottom, cells[i].bottom + delta);
      }
    }
    LONG shift = 0;
    if (top > floorAbove) shift = floorAbove - top;        // below the rows above it
    if (bottom + shift < lowest) shift = lowest - bottom;  // inside its box's lines
    for (const auto& [i, delta] : moves) {
      cells[i].bottom += delta + shift;
      cells[i].top += delta + shift;
    }
    floorAbove = bottom + shift;
  }
}

}  // namespace

std::vector<ItemCells> layoutDialogTemplate(const DLGTEMPLATE& tpl) {
  std::vector<ItemCells> cells(tpl.cItems);
  if (tpl.cItems == 0 || !tpl.items) return cells;
  const DLGTITEM& frame = tpl.items[0];
  cells[0] = {0, 0, cellEdgeX(dialogUnitsToPixelsX(frame.cx)),
              cellEdgeY(dialogUnitsToPixelsY(frame.cy))};
  for (size_t i = 1; i < tpl.cItems; ++i) cells[i] = nominalCells(tpl.items[i]);
  widenEntryFields(tpl, cells);
  widenGroupBoxes(tpl, cells);
  // The rows of the dialog outside every box, then of each box inside its lines.
  std::vector<std::vector<size_t>> members(tpl.cItems);
  for (size_t i = 1; i < tpl.cItems; ++i)
    if (!isGroupBoxItem(tpl.items[i])) members[containerOf(tpl, i)].push_back(i);
  for (size_t c = 0; c < tpl.cItems; ++c) {
    if (members[c].empty()) continue;
    const LONG lowest = c == 0 ? cells[0].bottom : cells[c].bottom + 1;
    const LONG highest = c == 0 ? cells[0].top : cells[c].top - 1;
    placeRows(tpl, members[c], lowest, highest, cells);
  }
  return cells;
}

}  // namespace pm::dialog
