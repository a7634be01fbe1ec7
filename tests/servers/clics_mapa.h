#pragma once
// The clicks on the map's markers that every layer of the map window replays, and what
// bounces after each. A click switches the clicked marker's bounce on, then the selected
// one's off, so that a click on the marker already selected leaves it still (its second
// click stops it, a third keeps it still) and one on another marker moves the bounce there.
// The window's handler against a stand-in view, the offline page and the hosted page each
// replay them and check what only they can show.

struct ClicMapa {
  int marcador;       // catalogue index clicked
  const char* botan;  // markers bouncing afterwards, "i,j"; "" for none
};

inline constexpr ClicMapa kClicsMapa[] = {{3, "3"}, {7, "7"}, {7, ""}, {7, ""}, {2, "2"}, {7, "7"}};
