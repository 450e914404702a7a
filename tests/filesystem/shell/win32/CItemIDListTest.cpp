/*
 * Tests the item ID list class on lists built by hand, so that every byte is known and no real
 * shell item is needed. makeList lays out the records, listOf hands them to a CItemIDList, and
 * itemsOf and expectedSize let the result be checked as texts and as bytes. Three states are kept
 * apart throughout: null (no list), the root (a terminator alone) and a filled list. The records
 * hold plain text, so they go through list operations only and not to a shell folder.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <shtypes.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "filesystem/shell/win32/CItemIDList.h"

namespace kavu {
namespace win32 {
namespace {

using Items = std::vector<std::string>;

// A list of the task allocator with one record per text, the text's characters as its data.
ITEMIDLIST* makeList(const Items& items) {
    // Each record is a 2-byte size that counts itself, then the data; a size of 0 ends the list.
    // For {"a", "bc"} that makes 3 + 4 + 2 = 9 bytes.
    size_t size = sizeof(USHORT);
    for (const std::string& item : items)
        size += sizeof(USHORT) + item.size();
    BYTE* list = static_cast<BYTE*>(CoTaskMemAlloc(size));
    BYTE* at = list;
    for (const std::string& item : items) {
        const USHORT cb = static_cast<USHORT>(sizeof(USHORT) + item.size());
        // Copied bytewise because a record of odd length leaves the next size field at an odd
        // address: after "a" it starts at offset 3.
        std::memcpy(at, &cb, sizeof(cb));
        std::memcpy(at + sizeof(cb), item.data(), item.size());
        at += cb;
    }
    // at now stands on the last two bytes. Without this zero a walk would run past the end of the
    // block.
    std::memset(at, 0, sizeof(USHORT));
    return reinterpret_cast<ITEMIDLIST*>(list);
}

P<CItemIDList> listOf(const Items& items) {
    // With false the list takes the block over, while true would copy it. That is why the block
    // comes from CoTaskMemAlloc and is not freed here.
    return New<CItemIDList>(makeList(items), false);
}

// The data of each record, read through the list's own walk.
Items itemsOf(const CItemIDList& list) {
    Items items;
    // cb counts its own two bytes, so the data are cb - 2 long. A null list and the root both have
    // no first item and give an empty result.
    for (const SHITEMID* item = list.getFirstItem(); item; item = CItemIDList::getNextItem(item))
        items.emplace_back(reinterpret_cast<const char*>(item->abID), item->cb - sizeof(item->cb));
    return items;
}

// The records must be followed by exactly one terminator and nothing else counted.
size_t expectedSize(const Items& items) {
    size_t size = sizeof(USHORT);
    for (const std::string& item : items)
        size += sizeof(USHORT) + item.size();
    return size;
}

TEST(CItemIDListTest, NullEmptyAndFilledListsAreToldApart) {
    const CItemIDList none;
    EXPECT_TRUE(none.isNull());
    // Empty means a list without records, which a null list is not, so code that must handle both
    // has to ask isNull as well.
    EXPECT_FALSE(none.isEmpty());
    EXPECT_EQ(none.getFirstItem(), nullptr);
    EXPECT_EQ(CItemIDList::sizeOf(none.get()), 0u);

    P<CItemIDList> root = listOf({});
    EXPECT_FALSE(root->isNull());
    EXPECT_TRUE(root->isEmpty());
    EXPECT_EQ(root->getFirstItem(), nullptr);
    // The terminator alone takes 2 bytes, against 0 for the null list above.
    EXPECT_EQ(CItemIDList::sizeOf(root->get()), 2u);

    P<CItemIDList> three = listOf({"a", "bc", "def"});
    EXPECT_FALSE(three->isNull());
    EXPECT_FALSE(three->isEmpty());
    EXPECT_EQ(itemsOf(*three), (Items{"a", "bc", "def"}));
    EXPECT_EQ(CItemIDList::sizeOf(three->get()), expectedSize({"a", "bc", "def"}));
}

TEST(CItemIDListTest, RemoveLastShortensDownToTheRoot) {
    P<CItemIDList> list = listOf({"first", "second"});
    EXPECT_TRUE(list->removeLast());
    EXPECT_EQ(itemsOf(*list), Items{"first"});
    EXPECT_EQ(CItemIDList::sizeOf(list->get()), expectedSize({"first"}));
    EXPECT_TRUE(list->removeLast());
    EXPECT_TRUE(list->isEmpty());
    // At the root there is nothing left to remove: the call says so with false, and the list stays
    // the root instead of turning null.
    EXPECT_FALSE(list->removeLast());
    EXPECT_TRUE(list->isEmpty());

    CItemIDList none;
    EXPECT_FALSE(none.removeLast());
    EXPECT_TRUE(none.isNull());
}

TEST(CItemIDListTest, SplitGivesParentAndLastItem) {
    struct Case {
        const char* name;
        bool null;
        Items items;
        bool parentNull;
        Items parent;
        Items last;
    };
    const Case cases[] = {
        {"three items", false, {"a", "bb", "ccc"}, false, {"a", "bb"}, {"ccc"}},
        {"one item", false, {"only"}, false, {}, {"only"}},
        {"root", false, {}, true, {}, {}},
        {"null", true, {}, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P<CItemIDList> list = c.null ? New<CItemIDList>() : listOf(c.items);
        // Starts as an object so that the root and null cases show split clearing it; a null start
        // would pass even if split left it alone.
        P<CItemIDList> parent = New<CItemIDList>();
        P<CItemIDList> last;
        list->split(parent, last);
        EXPECT_EQ(parent.isNull(), c.parentNull);
        // An object is given back for the last part even when the list is null; it then holds a
        // null list.
        ASSERT_FALSE(last.isNull());
        EXPECT_EQ(itemsOf(*last), c.last);
        // The last part needs memory of its own. For a null list both pointers are null, so they
        // could not differ.
        if (!c.null) {
            EXPECT_NE(last->get(), list->get());
        }
        if (parent) {
            // A single item still has a parent, the root: "only" splits into an empty list and
            // {"only"}.
            EXPECT_TRUE(parent->isEmpty() == c.parent.empty());
            EXPECT_EQ(itemsOf(*parent), c.parent);
        } else {
            // The shell root stays recognisable: the last part is the list as it was.
            EXPECT_EQ(last->isNull(), c.null);
            EXPECT_EQ(last->isEmpty(), !c.null);
        }
        // The list itself is not touched.
        EXPECT_EQ(itemsOf(*list), c.items);
    }
}

TEST(CItemIDListTest, AppendJoinsItemsWithOneTerminator) {
    struct Case {
        const char* name;
        bool firstNull;
        Items first;
        bool secondNull;
        Items second;
        Items joined;
    };
    const Case cases[] = {
        {"two and three", false, {"a", "b"}, false, {"c", "dd", "eee"}, {"a", "b", "c", "dd", "eee"}},
        {"onto null", true, {}, false, {"x", "y"}, {"x", "y"}},
        {"null onto items", false, {"x"}, true, {}, {"x"}},
        {"root onto items", false, {"x"}, false, {}, {"x"}},
        {"null and null", true, {}, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P<CItemIDList> first = c.firstNull ? New<CItemIDList>() : listOf(c.first);
        P<CItemIDList> second = c.secondNull ? New<CItemIDList>() : listOf(c.second);
        first->append(*second);
        // Even null appended to null leaves a list, the terminator alone, so that sizeOf gives 2
        // and not 0.
        ASSERT_FALSE(first->isNull());
        EXPECT_EQ(itemsOf(*first), c.joined);
        EXPECT_EQ(CItemIDList::sizeOf(first->get()), expectedSize(c.joined));
        EXPECT_EQ(itemsOf(*second), c.second);
    }

    P<CItemIDList> doubled = listOf({"p", "q"});
    // Source and target are one list here, so append must not free or overwrite the records before
    // they are copied. The size grows from 3 + 3 + 2 = 8 bytes to 14.
    doubled->append(*doubled);
    EXPECT_EQ(itemsOf(*doubled), (Items{"p", "q", "p", "q"}));
}

TEST(CItemIDListTest, AppendItemCopiesOneRecord) {
    P<CItemIDList> source = listOf({"one", "two"});
    CItemIDList target;
    target.appendItem(CItemIDList::getNextItem(source->getFirstItem()));
    // In the source "one" is followed by "two", so copying past the record's own cb would bring
    // "two" in a second time.
    target.appendItem(source->getFirstItem());
    EXPECT_EQ(itemsOf(target), (Items{"two", "one"}));
    EXPECT_EQ(CItemIDList::sizeOf(target.get()), expectedSize({"two", "one"}));

    // A record of size 0 or 1 would end the list in the middle or overlap its own size field.
    const USHORT shortSizes[] = {0, 1};
    for (USHORT cb : shortSizes) {
        SHITEMID broken = {};
        broken.cb = cb;
        EXPECT_THROW(target.appendItem(&broken), CInvalidArgError) << cb;
    }
    EXPECT_THROW(target.appendItem(nullptr), CInvalidArgError);
    // A refused record must leave the target as it was, terminator included.
    EXPECT_EQ(itemsOf(target), (Items{"two", "one"}));
}

TEST(CItemIDListTest, CopiesAreIndependent) {
    P<CItemIDList> original = listOf({"a", "b", "c"});
    CItemIDList copy(*original);
    EXPECT_NE(copy.get(), original->get());
    // If both shared one block, moving the terminator in the copy would shorten the original too.
    EXPECT_TRUE(copy.removeLast());
    EXPECT_EQ(itemsOf(copy), (Items{"a", "b"}));
    EXPECT_EQ(itemsOf(*original), (Items{"a", "b", "c"}));

    P<CItemIDList> clone = original->clone();
    clone->append(*original);
    EXPECT_EQ(itemsOf(*original), (Items{"a", "b", "c"}));

    CItemIDList copiedByPointer(original->get(), true);
    EXPECT_NE(copiedByPointer.get(), original->get());
    EXPECT_EQ(itemsOf(copiedByPointer), (Items{"a", "b", "c"}));

    copy = CItemIDList();
    EXPECT_TRUE(copy.isNull());
    copy.assign(*original);
    EXPECT_EQ(itemsOf(copy), (Items{"a", "b", "c"}));
    // The cast names the pointer overload. A null pointer makes the list null, not the root.
    copy.assign(static_cast<const ITEMIDLIST*>(nullptr));
    EXPECT_TRUE(copy.isNull());
}

// The new copy is made before the old list is freed: assigning a list to itself must not read freed
// memory.
TEST(CItemIDListTest, AssigningAListToItselfKeepsIt) {
    P<CItemIDList> list = listOf({"keep", "me"});
    list->assign(list->get());
    EXPECT_EQ(itemsOf(*list), (Items{"keep", "me"}));
    list->assign(*list);
    EXPECT_EQ(itemsOf(*list), (Items{"keep", "me"}));
    // Through a reference the self-assignment reaches operator= without the compiler warning that
    // *list = *list can draw.
    CItemIDList& same = *list;
    *list = same;
    EXPECT_EQ(itemsOf(*list), (Items{"keep", "me"}));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
