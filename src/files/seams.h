#pragma once
// Moments inside the file layer at which a test may act, to make a race with another
// user or another instance happen at a chosen point. Unset in the program.

#include <functional>

namespace tk::seams {

// Runs after a path was walked and before its last part is checked: by a read, an
// in-place write and a save.
inline std::function<void()> afterWalk;

inline void AfterWalk() {
  if (afterWalk) afterWalk();
}

// Runs after a file was checked and before it is opened or made: by a read, an
// in-place write and a save.
inline std::function<void()> afterCheck;

inline void AfterCheck() {
  if (afterCheck) afterCheck();
}

// Runs after a save checked a file of another user and before it opens that file to
// read its access list.
inline std::function<void()> beforeAccessList;

inline void BeforeAccessList() {
  if (beforeAccessList) beforeAccessList();
}

// Runs after a save's temporary file was made and before it is locked.
inline std::function<void()> afterTempMade;

inline void AfterTempMade() {
  if (afterTempMade) afterTempMade();
}

// Runs right before each read of a checked file, with the descriptor it reads.
inline std::function<void(int fd)> atRead;

inline void AtRead(int fd) {
  if (atRead) atRead(fd);
}

// Runs after a walk looked a name up and found a link, before it opens that link.
inline std::function<void()> afterLinkLookedUp;

inline void AfterLinkLookedUp() {
  if (afterLinkLookedUp) afterLinkLookedUp();
}

// Runs after a link met on a walk was judged and before its text is read.
inline std::function<void()> afterLinkJudged;

inline void AfterLinkJudged() {
  if (afterLinkJudged) afterLinkJudged();
}

}  // namespace tk::seams
