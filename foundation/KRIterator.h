// A cursor over the visible nodes under a root, in depth-first order: a group's children are
// visible only while the group is expanded. The root itself is not one of them.
#pragma once

#include "foundation/KRNode.h"

class KRIterator {
public:
    explicit KRIterator(KRGroup* root);

    // Counts the visible nodes again and forgets the current node.
    void Reset();
    // The visible node after the given one (the root's first child for null), or null.
    KRNode* Step(KRNode* node) const;
    // The n-th visible node (from 0), or null when there are fewer.
    KRNode* Seek(int n);

    int GetCount() const { return m_count; }
    KRNode* GetCurrent() const { return m_current; }
    int GetIndex() const { return m_index; }

    KRGroup* m_root;
    int m_count = 0;
    KRNode* m_current = nullptr;
    int m_index = -1;
};
