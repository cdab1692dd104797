// The take-off boards of the horizontal jumps: numbered groups under "\Tacheon\Control\Boards\",
// each with a "Name" and an "Offset".
#pragma once

class KRGroup;

// Marker object the laser set-up makes.
class CJumpBoardInfo {
};

// The boards group, looked up once at start-up and forgotten at exit.
extern KRGroup* JumpBoardGroup;

// Looks the group up in the given configuration root (the model's root when none is given).
KRGroup* CacheJumpBoardGroup(KRGroup* configRoot);
KRGroup* CacheJumpBoardGroup();
void ForgetJumpBoardGroup();
int CountJumpBoards();
// The board with index n (boards counted in the order of the children), or null.
KRGroup* GetJumpBoard(int n);

// Adds the boards' "Name" and "Offset" keys to the built-in defaults; call before the
// configuration tree is built.
void RegisterJumpBoardDefaults();
