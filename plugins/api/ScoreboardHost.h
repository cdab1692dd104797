// What the scoreboard plug-in reads from its host: the message lines, walked inside a host cycle
// (the cycle holds the host's lock). The host's thread, lock and snapshots stay on its side.
#pragma once

#include "foundation/CString.h"
#include "foundation/KList.h"

class MessageText : public KListItem {
public:
    MessageText() = default;
    explicit MessageText(const CString& text) : m_text(text) {}
    CString m_text;
};

class CScoreboardHost {
public:
    CScoreboardHost() = default;
    CScoreboardHost(const CScoreboardHost&) = delete;
    CScoreboardHost& operator=(const CScoreboardHost&) = delete;

    MessageText* MessageAt(int index) const { return static_cast<MessageText*>(m_messages.GetAt(index)); }
    MessageText* NextMessage(const MessageText* line) const
    {
        return static_cast<MessageText*>(line ? line->GetNext() : m_messages.GetHead());
    }

    KList m_messages;

protected:
    ~CScoreboardHost() = default;
};
