/*
 * Walks the visible descendants of a group through Step, counting them on Reset and keeping a
 * cursor with its index. Seek moves forward from the cursor, so reading nodes in rising order
 * costs one step each.
 */
#include "foundation/KRIterator.h"

KRIterator::KRIterator(KRGroup* root) : m_root(root)
{
    Reset();
}

void KRIterator::Reset()
{
    m_count = 0;
    m_current = nullptr;
    m_index = -1;
    // The count comes from stepping from the root's first child to the end; it goes stale once the
    // tree or an expansion changes.
    for (KRNode* node = Step(nullptr); node; node = Step(node))
        ++m_count;
}

KRNode* KRIterator::Step(KRNode* node) const
{
    if (!m_root)
        return nullptr;
    if (!node)
        return m_root->GetFirstChild();
    if (node->IsGroup()) {
        auto* group = static_cast<KRGroup*>(node);
        if (group->IsExpanded() && group->GetFirstChild())
            return group->GetFirstChild();
    }
    // The next sibling, else the next sibling of the nearest ancestor below the root that has one.
    for (KRNode* at = node; at && at != m_root; at = at->GetParent()) {
        if (KRNode* next = KRGroup::NextSibling(at))
            return next;
    }
    return nullptr;
}

KRNode* KRIterator::Seek(int n)
{
    if (n < 0)
        return nullptr;
    // Seeking backwards, or with no current node, restarts from the first node. Example: at index
    // 5, Seek(3) walks 0 to 3 again.
    if (n < m_index || !m_current) {
        m_current = Step(nullptr);
        m_index = m_current ? 0 : -1;
    }
    while (m_current && m_index < n) {
        m_current = Step(m_current);
        ++m_index;
    }
    if (!m_current) {
        m_index = -1;
        return nullptr;
    }
    return m_current;
}
