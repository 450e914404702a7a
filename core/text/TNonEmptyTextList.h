// A view of a text list without its empty items, for the counts and replacements over lists: an
// empty text matches at every place without moving on, so those operations let it match nothing.
// Only the string implementation includes this header.
#pragma once

#include <vector>

#include "core/text/IString.h"
#include "core/text/StringImpl.h"

namespace kavu {

template <class T>
class TNonEmptyTextList {
public:
    // Resolves a count of -1 in the caller's list; copies the item pointers only when an item is empty.
    explicit TNonEmptyTextList(IString::TextList<T>& list) : m_view(list.items, stringImpl::resolveCount(list)) {
        for (int i = 0; i < list.count; ++i) {
            if (stringImpl::textLength(list.items[i]) == 0) {
                keepNonEmpty(list);
                break;
            }
        }
    }
    TNonEmptyTextList(const TNonEmptyTextList&) = delete;
    TNonEmptyTextList& operator=(const TNonEmptyTextList&) = delete;

    IString::TextList<T>& get() { return m_view; }

private:
    void keepNonEmpty(IString::TextList<T>& list) {
        m_items.reserve(list.count);
        for (int i = 0; i < list.count; ++i) {
            if (stringImpl::textLength(list.items[i]) != 0)
                m_items.push_back(list.items[i]);
        }
        m_view = IString::TextList<T>(m_items.data(), static_cast<int>(m_items.size()));
    }

    std::vector<T> m_items;
    IString::TextList<T> m_view;
};

}  // namespace kavu
