// The take-off boards of the horizontal jumps: numbered groups under "\Tacheon\Control\Boards\".
#pragma once

class KRGroup;

// Marker object the laser set-up makes.
class CJumpBoardInfo {
};

// The boards group, looked up once at start-up and forgotten at exit.
extern KRGroup* JumpBoardGroup;

KRGroup* CacheJumpBoardGroup(KRGroup* configRoot);
void ForgetJumpBoardGroup();
int CountJumpBoards();
// The board with index n, or null.
KRGroup* GetJumpBoard(int n);
