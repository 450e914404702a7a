// The slot order of IString is part of its binary layout: every operation must sit at its place in
// the virtual table. Each operation is called through a member pointer of the interface (so through
// the table), on a probe whose override reports its place in the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/object/CObject.h"
#include "core/object/IComparable.h"
#include "core/text/ICharEncoding.h"
#include "core/text/IString.h"
#include "core/text/String.h"
#include "tests/support/VtableIndex.h"

namespace kavu {
namespace {

using Position = IString::Position;
// Names the nested template itself, so a cast that uses the short name still matches the
// interface's parameter type exactly.
template <class T>
using TextList = IString::TextList<T>;
// The same shorthand for character sets, which the interface takes in wchar_t, char and unsigned
// int form.
template <class T>
using CharSet = IString::CharSet<T>;

using test::vtableIndexOf;

// Uses one member pointer in two ways: it calls the operation on target, which makes the probe
// record the override that ran, and then asks for the pointer's index in the table. Arguments keep
// their value category, so a list passed as an lvalue binds to a non-const reference parameter.
// The operation's own result is dropped.
template <class M, class... A>
int callSlot(M member, IString* target, A&&... args) {
    (target->*member)(std::forward<A>(args)...);
    // Worked out from the member pointer alone, so it reflects the interface's layout and does not
    // depend on what the call did.
    return vtableIndexOf(member);
}

using unsignedInt = unsigned int;
using noData = const void*;

// Reports which of its operations ran; each override knows its place in the interface's list.
class CSlotProbe : public CObject, public virtual IString {
public:
    // Number of the override that ran last. It is mutable because the overrides are const, and -1
    // means that none ran, since operations are numbered from 0 to 253.
    mutable int last = -1;

    // Comes from IComparable and lies before the interface's own operations. It has to be defined
    // for the probe to be instantiable, but it has no number and leaves last alone.
    int compareTo(IBase*) const override { return 0; }

    // The numbers passed to hit are positions in the interface's list, counted from 0. They are
    // written by hand, so an operation inserted in the middle means renumbering every override
    // after it, together with the same place in kSlots.
    Position getPosition(int) const override { return hit(0, Position()); }
    Position advance(Position, int) const override { return hit(1, Position()); }
    // bool() is a value-initialized bool, here false. The probe's results carry no meaning; they
    // only have to match the return type.
    bool canIterateBackward() const override { return hit(2, bool()); }
    // unsignedInt is needed because a functional cast takes a single type name: "unsigned int()"
    // would not parse as an expression. The position parameter is left unnamed and unchanged, so
    // the caller's cursor does not move.
    unsigned int nextChar(Position&) const override { return hit(3, unsignedInt()); }
    unsigned int previousChar(Position&) const override { return hit(4, unsignedInt()); }
    // The first of many pairs that differ just in how a place is given. For charAt and safeCharAt
    // the index form comes before the Position form; the text operations further down have them
    // the other way round.
    unsigned int charAt(int) const override { return hit(5, unsignedInt()); }
    unsigned int charAt(Position) const override { return hit(6, unsignedInt()); }
    // Numbers 7 and 8 repeat the signatures of charAt. An exchange of the two names would still
    // compile and could be noticed by number only.
    unsigned int safeCharAt(int) const override { return hit(7, unsignedInt()); }
    unsigned int safeCharAt(Position) const override { return hit(8, unsignedInt()); }
    // Ends the group that deals with single characters and the whole string; the comparisons start
    // at 10.
    unsigned int hashCode() const override { return hit(9, unsignedInt()); }
    // Six overloads from 10 to 15: wide, narrow and string text, each with a Position start before
    // an int start. The number is 10 + 2 * kind + (1 for int), so a string with an int start is 10
    // + 2 * 2 + 1 = 15.
    int compare(const wchar_t*, Position, int) const override { return hit(10, int()); }
    int compare(const wchar_t*, int, int) const override { return hit(11, int()); }
    int compare(const char*, Position, int) const override { return hit(12, int()); }
    int compare(const char*, int, int) const override { return hit(13, int()); }
    int compare(IString*, Position, int) const override { return hit(14, int()); }
    int compare(IString*, int, int) const override { return hit(15, int()); }
    // The same six signatures again, each six places after its case-sensitive counterpart: compare
    // with narrow text and an int start is 13, and this family has it at 19.
    int compareIgnoreCase(const wchar_t*, Position, int) const override { return hit(16, int()); }
    int compareIgnoreCase(const wchar_t*, int, int) const override { return hit(17, int()); }
    int compareIgnoreCase(const char*, Position, int) const override { return hit(18, int()); }
    int compareIgnoreCase(const char*, int, int) const override { return hit(19, int()); }
    int compareIgnoreCase(IString*, Position, int) const override { return hit(20, int()); }
    int compareIgnoreCase(IString*, int, int) const override { return hit(21, int()); }
    // Collated comparison takes neither a start nor a length, so there is one overload per kind of
    // text: 22 to 24 here, and 25 to 27 for the variant that ignores case.
    int compareCollated(const wchar_t*) const override { return hit(22, int()); }
    int compareCollated(const char*) const override { return hit(23, int()); }
    int compareCollated(IString*) const override { return hit(24, int()); }
    int compareCollatedIgnoreCase(const wchar_t*) const override { return hit(25, int()); }
    int compareCollatedIgnoreCase(const char*) const override { return hit(26, int()); }
    int compareCollatedIgnoreCase(IString*) const override { return hit(27, int()); }
    // Laid out like compare, from 28 to 33, but returning bool. The different return type keeps a
    // member pointer of one family from being cast to the other.
    bool equalsAt(const wchar_t*, Position, int) const override { return hit(28, bool()); }
    bool equalsAt(const wchar_t*, int, int) const override { return hit(29, bool()); }
    bool equalsAt(const char*, Position, int) const override { return hit(30, bool()); }
    bool equalsAt(const char*, int, int) const override { return hit(31, bool()); }
    bool equalsAt(IString*, Position, int) const override { return hit(32, bool()); }
    bool equalsAt(IString*, int, int) const override { return hit(33, bool()); }
    // Follows its case-sensitive counterpart at a distance of six: equalsAt with a string and a
    // Position is 32, and here it is 38.
    bool equalsAtIgnoreCase(const wchar_t*, Position, int) const override { return hit(34, bool()); }
    bool equalsAtIgnoreCase(const wchar_t*, int, int) const override { return hit(35, bool()); }
    bool equalsAtIgnoreCase(const char*, Position, int) const override { return hit(36, bool()); }
    bool equalsAtIgnoreCase(const char*, int, int) const override { return hit(37, bool()); }
    bool equalsAtIgnoreCase(IString*, Position, int) const override { return hit(38, bool()); }
    bool equalsAtIgnoreCase(IString*, int, int) const override { return hit(39, bool()); }
    // Takes a start but no length, which gives six overloads from 40 to 45 in the usual order of
    // wide, narrow and string text.
    bool startsWith(const wchar_t*, Position) const override { return hit(40, bool()); }
    bool startsWith(const wchar_t*, int) const override { return hit(41, bool()); }
    bool startsWith(const char*, Position) const override { return hit(42, bool()); }
    bool startsWith(const char*, int) const override { return hit(43, bool()); }
    bool startsWith(IString*, Position) const override { return hit(44, bool()); }
    bool startsWith(IString*, int) const override { return hit(45, bool()); }
    // From 46 to 51. The parameter lists equal those of startsWith, so the name and the number are
    // all that tells the two families apart.
    bool startsWithIgnoreCase(const wchar_t*, Position) const override { return hit(46, bool()); }
    bool startsWithIgnoreCase(const wchar_t*, int) const override { return hit(47, bool()); }
    bool startsWithIgnoreCase(const char*, Position) const override { return hit(48, bool()); }
    bool startsWithIgnoreCase(const char*, int) const override { return hit(49, bool()); }
    bool startsWithIgnoreCase(IString*, Position) const override { return hit(50, bool()); }
    bool startsWithIgnoreCase(IString*, int) const override { return hit(51, bool()); }
    // An end needs no start position, so three overloads suffice: 52 to 54, and 55 to 57 ignoring
    // case.
    bool endsWith(const wchar_t*) const override { return hit(52, bool()); }
    bool endsWith(const char*) const override { return hit(53, bool()); }
    bool endsWith(IString*) const override { return hit(54, bool()); }
    bool endsWithIgnoreCase(const wchar_t*) const override { return hit(55, bool()); }
    bool endsWithIgnoreCase(const char*) const override { return hit(56, bool()); }
    bool endsWithIgnoreCase(IString*) const override { return hit(57, bool()); }
    // The searches begin with a single code point, ahead of the three kinds of text: 58 and 59
    // take unsigned int, 60 to 65 take text. findLast puts the code point at its end instead.
    Position find(unsigned int, Position) const override { return hit(58, Position()); }
    Position find(unsigned int, int) const override { return hit(59, Position()); }
    Position find(const wchar_t*, Position) const override { return hit(60, Position()); }
    Position find(const wchar_t*, int) const override { return hit(61, Position()); }
    Position find(const char*, Position) const override { return hit(62, Position()); }
    Position find(const char*, int) const override { return hit(63, Position()); }
    Position find(IString*, Position) const override { return hit(64, Position()); }
    Position find(IString*, int) const override { return hit(65, Position()); }
    // Eight overloads from 66 to 73, each eight after the matching find: a narrow text with an int
    // start is 63 there and 71 here.
    Position findIgnoreCase(unsigned int, Position) const override { return hit(66, Position()); }
    Position findIgnoreCase(unsigned int, int) const override { return hit(67, Position()); }
    Position findIgnoreCase(const wchar_t*, Position) const override { return hit(68, Position()); }
    Position findIgnoreCase(const wchar_t*, int) const override { return hit(69, Position()); }
    Position findIgnoreCase(const char*, Position) const override { return hit(70, Position()); }
    Position findIgnoreCase(const char*, int) const override { return hit(71, Position()); }
    Position findIgnoreCase(IString*, Position) const override { return hit(72, Position()); }
    Position findIgnoreCase(IString*, int) const override { return hit(73, Position()); }
    // Searches for several items come in twelve overloads: three kinds of text list, then three
    // kinds of character set, each with a Position before an int start. The number is 74 + 2 *
    // kind + (1 for int), so a list of strings with an int start is 74 + 4 + 1 = 79.
    Position findAnyOf(TextList<const wchar_t*>&, Position, int*) const override { return hit(74, Position()); }
    Position findAnyOf(TextList<const wchar_t*>&, int, int*) const override { return hit(75, Position()); }
    Position findAnyOf(TextList<const char*>&, Position, int*) const override { return hit(76, Position()); }
    Position findAnyOf(TextList<const char*>&, int, int*) const override { return hit(77, Position()); }
    Position findAnyOf(TextList<IString*>&, Position, int*) const override { return hit(78, Position()); }
    Position findAnyOf(TextList<IString*>&, int, int*) const override { return hit(79, Position()); }
    // The sets continue the count of kinds at 3: wchar_t is 80 and 81, char 82 and 83, unsigned
    // int 84 and 85. A set of code points takes the place that strings have among the lists.
    Position findAnyOf(CharSet<wchar_t>&, Position, int*) const override { return hit(80, Position()); }
    Position findAnyOf(CharSet<wchar_t>&, int, int*) const override { return hit(81, Position()); }
    Position findAnyOf(CharSet<char>&, Position, int*) const override { return hit(82, Position()); }
    Position findAnyOf(CharSet<char>&, int, int*) const override { return hit(83, Position()); }
    Position findAnyOf(CharSet<unsigned int>&, Position, int*) const override { return hit(84, Position()); }
    Position findAnyOf(CharSet<unsigned int>&, int, int*) const override { return hit(85, Position()); }
    // The twelve variants that ignore case run from 86 to 97, each twelve places after its
    // findAnyOf counterpart.
    Position findAnyOfIgnoreCase(TextList<const wchar_t*>&, Position, int*) const override {
        return hit(86, Position());
    }
    Position findAnyOfIgnoreCase(TextList<const wchar_t*>&, int, int*) const override { return hit(87, Position()); }
    Position findAnyOfIgnoreCase(TextList<const char*>&, Position, int*) const override { return hit(88, Position()); }
    Position findAnyOfIgnoreCase(TextList<const char*>&, int, int*) const override { return hit(89, Position()); }
    Position findAnyOfIgnoreCase(TextList<IString*>&, Position, int*) const override { return hit(90, Position()); }
    Position findAnyOfIgnoreCase(TextList<IString*>&, int, int*) const override { return hit(91, Position()); }
    Position findAnyOfIgnoreCase(CharSet<wchar_t>&, Position, int*) const override { return hit(92, Position()); }
    Position findAnyOfIgnoreCase(CharSet<wchar_t>&, int, int*) const override { return hit(93, Position()); }
    Position findAnyOfIgnoreCase(CharSet<char>&, Position, int*) const override { return hit(94, Position()); }
    Position findAnyOfIgnoreCase(CharSet<char>&, int, int*) const override { return hit(95, Position()); }
    Position findAnyOfIgnoreCase(CharSet<unsigned int>&, Position, int*) const override { return hit(96, Position()); }
    Position findAnyOfIgnoreCase(CharSet<unsigned int>&, int, int*) const override { return hit(97, Position()); }
    // Unlike find, the backward search starts with the kinds of text, from 98 to 103. Copying the
    // order of find here would shift all eight numbers of the family.
    Position findLast(const wchar_t*, Position) const override { return hit(98, Position()); }
    Position findLast(const wchar_t*, int) const override { return hit(99, Position()); }
    Position findLast(const char*, Position) const override { return hit(100, Position()); }
    Position findLast(const char*, int) const override { return hit(101, Position()); }
    Position findLast(IString*, Position) const override { return hit(102, Position()); }
    Position findLast(IString*, int) const override { return hit(103, Position()); }
    // The code point overloads close the family at 104 and 105, where find has them at its
    // beginning.
    Position findLast(unsigned int, Position) const override { return hit(104, Position()); }
    Position findLast(unsigned int, int) const override { return hit(105, Position()); }
    // Numbers 106 to 113, in the order of findLast and not in that of findIgnoreCase: the code
    // point forms are 112 and 113.
    Position findLastIgnoreCase(const wchar_t*, Position) const override { return hit(106, Position()); }
    Position findLastIgnoreCase(const wchar_t*, int) const override { return hit(107, Position()); }
    Position findLastIgnoreCase(const char*, Position) const override { return hit(108, Position()); }
    Position findLastIgnoreCase(const char*, int) const override { return hit(109, Position()); }
    Position findLastIgnoreCase(IString*, Position) const override { return hit(110, Position()); }
    Position findLastIgnoreCase(IString*, int) const override { return hit(111, Position()); }
    Position findLastIgnoreCase(unsigned int, Position) const override { return hit(112, Position()); }
    Position findLastIgnoreCase(unsigned int, int) const override { return hit(113, Position()); }
    // The backward counterpart of findAnyOf keeps that family's order exactly, so each number is
    // 40 higher: 74 becomes 114, and 85 becomes 125.
    Position findLastAnyOf(TextList<const wchar_t*>&, Position, int*) const override { return hit(114, Position()); }
    Position findLastAnyOf(TextList<const wchar_t*>&, int, int*) const override { return hit(115, Position()); }
    Position findLastAnyOf(TextList<const char*>&, Position, int*) const override { return hit(116, Position()); }
    Position findLastAnyOf(TextList<const char*>&, int, int*) const override { return hit(117, Position()); }
    Position findLastAnyOf(TextList<IString*>&, Position, int*) const override { return hit(118, Position()); }
    Position findLastAnyOf(TextList<IString*>&, int, int*) const override { return hit(119, Position()); }
    Position findLastAnyOf(CharSet<wchar_t>&, Position, int*) const override { return hit(120, Position()); }
    Position findLastAnyOf(CharSet<wchar_t>&, int, int*) const override { return hit(121, Position()); }
    Position findLastAnyOf(CharSet<char>&, Position, int*) const override { return hit(122, Position()); }
    Position findLastAnyOf(CharSet<char>&, int, int*) const override { return hit(123, Position()); }
    Position findLastAnyOf(CharSet<unsigned int>&, Position, int*) const override { return hit(124, Position()); }
    Position findLastAnyOf(CharSet<unsigned int>&, int, int*) const override { return hit(125, Position()); }
    // From 126 to 137, again twelve after the case-sensitive form and 40 after
    // findAnyOfIgnoreCase.
    Position findLastAnyOfIgnoreCase(TextList<const wchar_t*>&, Position, int*) const override {
        return hit(126, Position());
    }
    Position findLastAnyOfIgnoreCase(TextList<const wchar_t*>&, int, int*) const override {
        return hit(127, Position());
    }
    Position findLastAnyOfIgnoreCase(TextList<const char*>&, Position, int*) const override {
        return hit(128, Position());
    }
    Position findLastAnyOfIgnoreCase(TextList<const char*>&, int, int*) const override { return hit(129, Position()); }
    Position findLastAnyOfIgnoreCase(TextList<IString*>&, Position, int*) const override {
        return hit(130, Position());
    }
    Position findLastAnyOfIgnoreCase(TextList<IString*>&, int, int*) const override { return hit(131, Position()); }
    Position findLastAnyOfIgnoreCase(CharSet<wchar_t>&, Position, int*) const override { return hit(132, Position()); }
    Position findLastAnyOfIgnoreCase(CharSet<wchar_t>&, int, int*) const override { return hit(133, Position()); }
    Position findLastAnyOfIgnoreCase(CharSet<char>&, Position, int*) const override { return hit(134, Position()); }
    Position findLastAnyOfIgnoreCase(CharSet<char>&, int, int*) const override { return hit(135, Position()); }
    Position findLastAnyOfIgnoreCase(CharSet<unsigned int>&, Position, int*) const override {
        return hit(136, Position());
    }
    Position findLastAnyOfIgnoreCase(CharSet<unsigned int>&, int, int*) const override { return hit(137, Position()); }
    // The first operation that returns a string. hit takes the default P<IString> by value and
    // passes it on, so the probe needs no real string to satisfy the return type.
    P<IString> substring(Position, Position) const override { return hit(138, P<IString>()); }
    P<IString> substring(int, int) const override { return hit(139, P<IString>()); }
    // The edits that add text have one overload per kind: append is 140 to 142 and prepend 143 to
    // 145. Their signatures are equal, so a mix-up of the two compiles.
    P<IString> append(const wchar_t*) const override { return hit(140, P<IString>()); }
    P<IString> append(const char*) const override { return hit(141, P<IString>()); }
    P<IString> append(IString*) const override { return hit(142, P<IString>()); }
    P<IString> prepend(const wchar_t*) const override { return hit(143, P<IString>()); }
    P<IString> prepend(const char*) const override { return hit(144, P<IString>()); }
    P<IString> prepend(IString*) const override { return hit(145, P<IString>()); }
    // Position before int for each kind of text, which gives 146 to 151. The second parameter is a
    // count in both forms, so the two differ in their first parameter alone.
    P<IString> replaceAt(Position, int, const wchar_t*) const override { return hit(146, P<IString>()); }
    P<IString> replaceAt(int, int, const wchar_t*) const override { return hit(147, P<IString>()); }
    P<IString> replaceAt(Position, int, const char*) const override { return hit(148, P<IString>()); }
    P<IString> replaceAt(int, int, const char*) const override { return hit(149, P<IString>()); }
    P<IString> replaceAt(Position, int, IString*) const override { return hit(150, P<IString>()); }
    P<IString> replaceAt(int, int, IString*) const override { return hit(151, P<IString>()); }
    // The start is a Position passed by reference, so there is no int form and the family needs
    // one overload per separator kind: 152 to 154 for text, 155 for a code point. The code point
    // comes last, as in findLast.
    P<IString> nextToken(Position&, const wchar_t*) const override { return hit(152, P<IString>()); }
    P<IString> nextToken(Position&, const char*) const override { return hit(153, P<IString>()); }
    P<IString> nextToken(Position&, IString*) const override { return hit(154, P<IString>()); }
    P<IString> nextToken(Position&, unsigned int) const override { return hit(155, P<IString>()); }
    // The same four separators ignoring case, 156 to 159, each four after its counterpart in
    // nextToken.
    P<IString> nextTokenIgnoreCase(Position&, const wchar_t*) const override { return hit(156, P<IString>()); }
    P<IString> nextTokenIgnoreCase(Position&, const char*) const override { return hit(157, P<IString>()); }
    P<IString> nextTokenIgnoreCase(Position&, IString*) const override { return hit(158, P<IString>()); }
    P<IString> nextTokenIgnoreCase(Position&, unsigned int) const override { return hit(159, P<IString>()); }
    // Six overloads from 160 to 165: three lists and then three sets. With no int form beside them
    // the kinds follow each other directly, so a set of wchar_t is 160 + 3 = 163.
    P<IString> nextTokenAnyOf(Position&, TextList<const wchar_t*>&, int*) const override {
        return hit(160, P<IString>());
    }
    P<IString> nextTokenAnyOf(Position&, TextList<const char*>&, int*) const override { return hit(161, P<IString>()); }
    P<IString> nextTokenAnyOf(Position&, TextList<IString*>&, int*) const override { return hit(162, P<IString>()); }
    P<IString> nextTokenAnyOf(Position&, CharSet<wchar_t>&, int*) const override { return hit(163, P<IString>()); }
    P<IString> nextTokenAnyOf(Position&, CharSet<char>&, int*) const override { return hit(164, P<IString>()); }
    P<IString> nextTokenAnyOf(Position&, CharSet<unsigned int>&, int*) const override { return hit(165, P<IString>()); }
    // Numbers 166 to 171, six after the variants that heed case. The last one, with a set of code
    // points, ends the operations that take a cursor.
    P<IString> nextTokenAnyOfIgnoreCase(Position&, TextList<const wchar_t*>&, int*) const override {
        return hit(166, P<IString>());
    }
    P<IString> nextTokenAnyOfIgnoreCase(Position&, TextList<const char*>&, int*) const override {
        return hit(167, P<IString>());
    }
    P<IString> nextTokenAnyOfIgnoreCase(Position&, TextList<IString*>&, int*) const override {
        return hit(168, P<IString>());
    }
    P<IString> nextTokenAnyOfIgnoreCase(Position&, CharSet<wchar_t>&, int*) const override {
        return hit(169, P<IString>());
    }
    P<IString> nextTokenAnyOfIgnoreCase(Position&, CharSet<char>&, int*) const override {
        return hit(170, P<IString>());
    }
    P<IString> nextTokenAnyOfIgnoreCase(Position&, CharSet<unsigned int>&, int*) const override {
        return hit(171, P<IString>());
    }
    // Counting looks at the whole string and has no start parameter. Wide, narrow, string and code
    // point give 172 to 175, with the code point last.
    int count(const wchar_t*) const override { return hit(172, int()); }
    int count(const char*) const override { return hit(173, int()); }
    int count(IString*) const override { return hit(174, int()); }
    int count(unsigned int) const override { return hit(175, int()); }
    // Four places after count for every kind, so 176 to 179.
    int countIgnoreCase(const wchar_t*) const override { return hit(176, int()); }
    int countIgnoreCase(const char*) const override { return hit(177, int()); }
    int countIgnoreCase(IString*) const override { return hit(178, int()); }
    int countIgnoreCase(unsigned int) const override { return hit(179, int()); }
    // Lists before sets, as in the other families for several items: 180 to 182 and 183 to 185.
    // The output parameter that the searches have is missing here.
    int countAnyOf(TextList<const wchar_t*>&) const override { return hit(180, int()); }
    int countAnyOf(TextList<const char*>&) const override { return hit(181, int()); }
    int countAnyOf(TextList<IString*>&) const override { return hit(182, int()); }
    int countAnyOf(CharSet<wchar_t>&) const override { return hit(183, int()); }
    int countAnyOf(CharSet<char>&) const override { return hit(184, int()); }
    int countAnyOf(CharSet<unsigned int>&) const override { return hit(185, int()); }
    // Numbers 186 to 191. Like the family before it, it takes the lists and sets by non-const
    // reference.
    int countAnyOfIgnoreCase(TextList<const wchar_t*>&) const override { return hit(186, int()); }
    int countAnyOfIgnoreCase(TextList<const char*>&) const override { return hit(187, int()); }
    int countAnyOfIgnoreCase(TextList<IString*>&) const override { return hit(188, int()); }
    int countAnyOfIgnoreCase(CharSet<wchar_t>&) const override { return hit(189, int()); }
    int countAnyOfIgnoreCase(CharSet<char>&) const override { return hit(190, int()); }
    int countAnyOfIgnoreCase(CharSet<unsigned int>&) const override { return hit(191, int()); }
    // In this group the two forms alternate: trim, trimIgnoreCase, then the same pair for the
    // start and for the end, 192 to 197. The other families list all case-sensitive overloads
    // first. The six share one signature, so only the numbers can reveal a swap.
    P<IString> trim(unsigned int) const override { return hit(192, P<IString>()); }
    P<IString> trimIgnoreCase(unsigned int) const override { return hit(193, P<IString>()); }
    P<IString> trimStart(unsigned int) const override { return hit(194, P<IString>()); }
    P<IString> trimStartIgnoreCase(unsigned int) const override { return hit(195, P<IString>()); }
    P<IString> trimEnd(unsigned int) const override { return hit(196, P<IString>()); }
    P<IString> trimEndIgnoreCase(unsigned int) const override { return hit(197, P<IString>()); }
    // Trimming any of several characters exists for sets but not for text lists. There are three
    // overloads per name, and the six names take 198 to 215.
    P<IString> trimAnyOf(CharSet<wchar_t>&) const override { return hit(198, P<IString>()); }
    P<IString> trimAnyOf(CharSet<char>&) const override { return hit(199, P<IString>()); }
    P<IString> trimAnyOf(CharSet<unsigned int>&) const override { return hit(200, P<IString>()); }
    // Here the whole case-sensitive group of three precedes the other, so the distance is 3 and
    // not 1 as for the single code point forms.
    P<IString> trimAnyOfIgnoreCase(CharSet<wchar_t>&) const override { return hit(201, P<IString>()); }
    P<IString> trimAnyOfIgnoreCase(CharSet<char>&) const override { return hit(202, P<IString>()); }
    P<IString> trimAnyOfIgnoreCase(CharSet<unsigned int>&) const override { return hit(203, P<IString>()); }
    // The start of the string, 204 to 206, six after the forms that trim both ends.
    P<IString> trimStartAnyOf(CharSet<wchar_t>&) const override { return hit(204, P<IString>()); }
    P<IString> trimStartAnyOf(CharSet<char>&) const override { return hit(205, P<IString>()); }
    P<IString> trimStartAnyOf(CharSet<unsigned int>&) const override { return hit(206, P<IString>()); }
    P<IString> trimStartAnyOfIgnoreCase(CharSet<wchar_t>&) const override { return hit(207, P<IString>()); }
    P<IString> trimStartAnyOfIgnoreCase(CharSet<char>&) const override { return hit(208, P<IString>()); }
    P<IString> trimStartAnyOfIgnoreCase(CharSet<unsigned int>&) const override { return hit(209, P<IString>()); }
    // The end of the string, 210 to 212. Start and end have equal signatures, and the two blocks
    // lie six apart.
    P<IString> trimEndAnyOf(CharSet<wchar_t>&) const override { return hit(210, P<IString>()); }
    P<IString> trimEndAnyOf(CharSet<char>&) const override { return hit(211, P<IString>()); }
    P<IString> trimEndAnyOf(CharSet<unsigned int>&) const override { return hit(212, P<IString>()); }
    P<IString> trimEndAnyOfIgnoreCase(CharSet<wchar_t>&) const override { return hit(213, P<IString>()); }
    P<IString> trimEndAnyOfIgnoreCase(CharSet<char>&) const override { return hit(214, P<IString>()); }
    P<IString> trimEndAnyOfIgnoreCase(CharSet<unsigned int>&) const override { return hit(215, P<IString>()); }
    // What to find and what to put in have the same type in each overload: two wide texts, two
    // narrow ones, two strings or two code points. This gives 216 to 219, not sixteen
    // combinations.
    P<IString> replaceAll(const wchar_t*, const wchar_t*) const override { return hit(216, P<IString>()); }
    P<IString> replaceAll(const char*, const char*) const override { return hit(217, P<IString>()); }
    P<IString> replaceAll(IString*, IString*) const override { return hit(218, P<IString>()); }
    P<IString> replaceAll(unsigned int, unsigned int) const override { return hit(219, P<IString>()); }
    // The same four pairs ignoring case, 220 to 223.
    P<IString> replaceAllIgnoreCase(const wchar_t*, const wchar_t*) const override { return hit(220, P<IString>()); }
    P<IString> replaceAllIgnoreCase(const char*, const char*) const override { return hit(221, P<IString>()); }
    P<IString> replaceAllIgnoreCase(IString*, IString*) const override { return hit(222, P<IString>()); }
    P<IString> replaceAllIgnoreCase(unsigned int, unsigned int) const override { return hit(223, P<IString>()); }
    // Nine overloads from 224 to 232, in three groups of three. In the first, a text list comes
    // with a replacement of its own kind.
    P<IString> replaceAllAnyOf(TextList<const wchar_t*>&, const wchar_t*) const override {
        return hit(224, P<IString>());
    }
    P<IString> replaceAllAnyOf(TextList<const char*>&, const char*) const override { return hit(225, P<IString>()); }
    P<IString> replaceAllAnyOf(TextList<IString*>&, IString*) const override { return hit(226, P<IString>()); }
    // A character set has no text of its own kind to go with it, so all three sets take a string
    // as replacement: 227 to 229.
    P<IString> replaceAllAnyOf(CharSet<wchar_t>&, IString*) const override { return hit(227, P<IString>()); }
    P<IString> replaceAllAnyOf(CharSet<char>&, IString*) const override { return hit(228, P<IString>()); }
    P<IString> replaceAllAnyOf(CharSet<unsigned int>&, IString*) const override { return hit(229, P<IString>()); }
    // The sets once more, now with a single code point as replacement: 230 to 232. The second
    // parameter alone separates these from the three before them.
    P<IString> replaceAllAnyOf(CharSet<wchar_t>&, unsigned int) const override { return hit(230, P<IString>()); }
    P<IString> replaceAllAnyOf(CharSet<char>&, unsigned int) const override { return hit(231, P<IString>()); }
    P<IString> replaceAllAnyOf(CharSet<unsigned int>&, unsigned int) const override { return hit(232, P<IString>()); }
    // The nine variants that ignore case repeat the three groups at a distance of nine: 233 to 235
    // for the lists.
    P<IString> replaceAllAnyOfIgnoreCase(TextList<const wchar_t*>&, const wchar_t*) const override {
        return hit(233, P<IString>());
    }
    P<IString> replaceAllAnyOfIgnoreCase(TextList<const char*>&, const char*) const override {
        return hit(234, P<IString>());
    }
    P<IString> replaceAllAnyOfIgnoreCase(TextList<IString*>&, IString*) const override {
        return hit(235, P<IString>());
    }
    // Sets with a string replacement, 236 to 238.
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<wchar_t>&, IString*) const override { return hit(236, P<IString>()); }
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<char>&, IString*) const override { return hit(237, P<IString>()); }
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<unsigned int>&, IString*) const override {
        return hit(238, P<IString>());
    }
    // Sets with a code point replacement, 239 to 241, which end the operations that search.
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<wchar_t>&, unsigned int) const override {
        return hit(239, P<IString>());
    }
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<char>&, unsigned int) const override { return hit(240, P<IString>()); }
    P<IString> replaceAllAnyOfIgnoreCase(CharSet<unsigned int>&, unsigned int) const override {
        return hit(241, P<IString>());
    }
    // The two case conversions share one signature, so exchanging them would be invisible to the
    // compiler.
    P<IString> toLowerCase() const override { return hit(242, P<IString>()); }
    P<IString> toUpperCase() const override { return hit(243, P<IString>()); }
    // The questions about the string as a whole close the interface, 244 to 253. Several of them
    // share a signature, as isNull, isEmpty and isNullTerminated do.
    bool isNull() const override { return hit(244, bool()); }
    int getEncodingId() const override { return hit(245, int()); }
    bool hasEncoding(int) const override { return hit(246, bool()); }
    P<ICharEncoding> getEncoding() const override { return hit(247, P<ICharEncoding>()); }
    int getLength() const override { return hit(248, int()); }
    bool isEmpty() const override { return hit(249, bool()); }
    bool isNullTerminated() const override { return hit(250, bool()); }
    P<IString> toNullTerminated() const override { return hit(251, P<IString>()); }
    // noData names const void* in one word, because a functional cast cannot be written with the
    // pointer type spelled out.
    const void* getData() const override { return hit(252, noData()); }
    // The last operation. Its number is one less than the count of 254 that the test demands of
    // kSlots.
    int getByteLength() const override { return hit(253, int()); }

private:
    // Lets an override record its number and produce its return value in a single expression. R is
    // taken from the second argument, so the same helper serves bool, int, Position, pointers and
    // P types.
    template <class R>
    R hit(int slot, R result) const {
        // Allowed in a const member because last is mutable.
        last = slot;
        return result;
    }
};

// Arguments that have to be named objects. The interface takes cursors, lists and sets by
// non-const reference, to which a temporary such as CharSet<char>("", 0) cannot bind.
struct Args {
    // Passed as the cursor to nextChar, previousChar and the token operations. Operations that
    // take a Position by value get a fresh one instead.
    Position pos;
    // Storage for the lists below. One null item is enough, because the lists are made with a
    // count of zero.
    const wchar_t* wideItems[1] = {nullptr};
    const char* latin1Items[1] = {nullptr};
    IString* stringItems[1] = {nullptr};
    // The explicit zero makes the list empty from the start, so no item count has to be worked
    // out.
    TextList<const wchar_t*> wideList{wideItems, 0};
    TextList<const char*> latin1List{latin1Items, 0};
    TextList<IString*> stringList{stringItems, 0};
    // The sets are empty in the same way: their pointers only have to be of the right type.
    CharSet<wchar_t> wideSet{L"", 0};
    CharSet<char> latin1Set{"", 0};
    // There is no literal for an unsigned int array, so a null pointer with a count of zero serves
    // as the empty set.
    CharSet<unsigned int> utf32Set{nullptr, 0};
};

// One operation in the form that the loop can run. It covers a single overload, so a name such as
// "compare" occurs in several entries.
struct Slot {
    // Just for messages. As overloads share it, the message also prints the number, which is what
    // identifies the entry.
    const char* name;
    // A plain function pointer: the lambdas in the table capture nothing and convert to it. It
    // returns the table index of the operation it has called.
    int (*call)(IString* target, Args& a);
};

// The operations in their slot order, as the interface lists them.
const Slot kSlots[] = {
    {"getPosition", [](IString* s, Args& a) {
         (void)a;
         // The cast picks one overload by its full signature and fails to compile if the interface
         // has none with exactly these parameter types, return type and constness. It is written
         // even for names with a single overload, so that the entries have one form.
         return callSlot(static_cast<Position (IString::*)(int) const>(&IString::getPosition), s, 0);
     }},
    {"advance", [](IString* s, Args& a) {
         (void)a;
         // Position() is a temporary, which suffices because advance takes its position by value.
         return callSlot(static_cast<Position (IString::*)(Position, int) const>(&IString::advance), s, Position(),
                         0);
     }},
    {"canIterateBackward", [](IString* s, Args& a) {
         (void)a;
         // No arguments to forward: the pack is empty and the call is made on the target alone.
         return callSlot(static_cast<bool (IString::*)() const>(&IString::canIterateBackward), s);
     }},
    {"nextChar", [](IString* s, Args& a) {
         (void)a;
         // Takes the cursor by reference, so the shared a.pos is passed. Forwarded as an lvalue it
         // can bind to Position&, which Position() could not.
         return callSlot(static_cast<unsigned int (IString::*)(Position&) const>(&IString::nextChar), s, a.pos);
     }},
    {"previousChar", [](IString* s, Args& a) {
         (void)a;
         // Has the signature of nextChar. Were the two exchanged in this table, the code would
         // compile and the numbers 3 and 4 would come out reversed.
         return callSlot(static_cast<unsigned int (IString::*)(Position&) const>(&IString::previousChar), s, a.pos);
     }},
    {"charAt", [](IString* s, Args& a) {
         (void)a;
         // The literal 0 is deduced as int and so fits the index overload directly.
         return callSlot(static_cast<unsigned int (IString::*)(int) const>(&IString::charAt), s, 0);
     }},
    {"charAt", [](IString* s, Args& a) {
         (void)a;
         // Same name, other overload: the Position in the cast selects number 6 instead of 5.
         return callSlot(static_cast<unsigned int (IString::*)(Position) const>(&IString::charAt), s, Position());
     }},
    {"safeCharAt", [](IString* s, Args& a) {
         (void)a;
         // From here the two forms of charAt are repeated for the name safeCharAt, index first.
         return callSlot(static_cast<unsigned int (IString::*)(int) const>(&IString::safeCharAt), s, 0);
     }},
    {"safeCharAt", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<unsigned int (IString::*)(Position) const>(&IString::safeCharAt), s, Position());
     }},
    {"hashCode", [](IString* s, Args& a) {
         (void)a;
         // Returns unsigned int without parameters, a signature that no other operation in the
         // table has.
         return callSlot(static_cast<unsigned int (IString::*)() const>(&IString::hashCode), s);
     }},
    {"compare", [](IString* s, Args& a) {
         (void)a;
         // Number 10. The wide literal is deduced as a reference to an array of one wchar_t and
         // decays to const wchar_t* in the call itself.
         return callSlot(static_cast<int (IString::*)(const wchar_t*, Position, int) const>(&IString::compare), s,
                         L"", Position(), 0);
     }},
    {"compare", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(const wchar_t*, int, int) const>(&IString::compare), s, L"", 0,
                         0);
     }},
    {"compare", [](IString* s, Args& a) {
         (void)a;
         // A narrow literal, matching the const char* in the cast. A wide one would not convert,
         // so a wrong text kind is a compile error here.
         return callSlot(static_cast<int (IString::*)(const char*, Position, int) const>(&IString::compare), s, "",
                         Position(), 0);
     }},
    {"compare", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(const char*, int, int) const>(&IString::compare), s, "", 0, 0);
     }},
    {"compare", [](IString* s, Args& a) {
         (void)a;
         // For the string overloads nullptr is passed. It travels as std::nullptr_t and converts
         // to IString*, which a forwarded 0, deduced as int, would not do.
         return callSlot(static_cast<int (IString::*)(IString*, Position, int) const>(&IString::compare), s, nullptr,
                         Position(), 0);
     }},
    {"compare", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(IString*, int, int) const>(&IString::compare), s, nullptr, 0,
                         0);
     }},
    {"compareIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 16 to 21 repeat the casts of compare under the other name. A cast still naming
         // compare would compile, and the test would report an index six too low.
         return callSlot(static_cast<int (IString::*)(const wchar_t*, Position,
                         int) const>(&IString::compareIgnoreCase), s, L"", Position(), 0);
     }},
    {"compareIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(const wchar_t*, int, int) const>(&IString::compareIgnoreCase),
                         s, L"", 0, 0);
     }},
    {"compareIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(const char*, Position,
                         int) const>(&IString::compareIgnoreCase), s, "", Position(), 0);
     }},
    {"compareIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(const char*, int, int) const>(&IString::compareIgnoreCase), s,
                         "", 0, 0);
     }},
    {"compareIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(IString*, Position, int) const>(&IString::compareIgnoreCase),
                         s, nullptr, Position(), 0);
     }},
    {"compareIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(IString*, int, int) const>(&IString::compareIgnoreCase), s,
                         nullptr, 0, 0);
     }},
    {"compareCollated", [](IString* s, Args& a) {
         (void)a;
         // Number 22. One text argument is all there is, so no Position or 0 follows it.
         return callSlot(static_cast<int (IString::*)(const wchar_t*) const>(&IString::compareCollated), s, L"");
     }},
    {"compareCollated", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(const char*) const>(&IString::compareCollated), s, "");
     }},
    {"compareCollated", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(IString*) const>(&IString::compareCollated), s, nullptr);
     }},
    {"compareCollatedIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 25 to 27, in the same order of text kinds as the three entries before.
         return callSlot(static_cast<int (IString::*)(const wchar_t*) const>(&IString::compareCollatedIgnoreCase), s,
                         L"");
     }},
    {"compareCollatedIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(const char*) const>(&IString::compareCollatedIgnoreCase), s,
                         "");
     }},
    {"compareCollatedIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(IString*) const>(&IString::compareCollatedIgnoreCase), s,
                         nullptr);
     }},
    {"equalsAt", [](IString* s, Args& a) {
         (void)a;
         // Number 28. From here the cast asks for bool: with int it would fit compare but find no
         // overload of equalsAt.
         return callSlot(static_cast<bool (IString::*)(const wchar_t*, Position, int) const>(&IString::equalsAt), s,
                         L"", Position(), 0);
     }},
    {"equalsAt", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const wchar_t*, int, int) const>(&IString::equalsAt), s, L"",
                         0, 0);
     }},
    {"equalsAt", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const char*, Position, int) const>(&IString::equalsAt), s, "",
                         Position(), 0);
     }},
    {"equalsAt", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const char*, int, int) const>(&IString::equalsAt), s, "", 0,
                         0);
     }},
    {"equalsAt", [](IString* s, Args& a) {
         (void)a;
         // A null string with a Position is number 32, the fifth of the family. The probe does not
         // look at its arguments, so passing null is fine here.
         return callSlot(static_cast<bool (IString::*)(IString*, Position, int) const>(&IString::equalsAt), s,
                         nullptr, Position(), 0);
     }},
    {"equalsAt", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(IString*, int, int) const>(&IString::equalsAt), s, nullptr, 0,
                         0);
     }},
    {"equalsAtIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 34 to 39, the six casts of equalsAt under the name that ignores case.
         return callSlot(static_cast<bool (IString::*)(const wchar_t*, Position,
                         int) const>(&IString::equalsAtIgnoreCase), s, L"", Position(), 0);
     }},
    {"equalsAtIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const wchar_t*, int,
                         int) const>(&IString::equalsAtIgnoreCase), s, L"", 0, 0);
     }},
    {"equalsAtIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const char*, Position,
                         int) const>(&IString::equalsAtIgnoreCase), s, "", Position(), 0);
     }},
    {"equalsAtIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const char*, int, int) const>(&IString::equalsAtIgnoreCase),
                         s, "", 0, 0);
     }},
    {"equalsAtIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(IString*, Position, int) const>(&IString::equalsAtIgnoreCase),
                         s, nullptr, Position(), 0);
     }},
    {"equalsAtIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(IString*, int, int) const>(&IString::equalsAtIgnoreCase), s,
                         nullptr, 0, 0);
     }},
    {"startsWith", [](IString* s, Args& a) {
         (void)a;
         // Number 40. Two arguments now: the start is there, the length is not.
         return callSlot(static_cast<bool (IString::*)(const wchar_t*, Position) const>(&IString::startsWith), s,
                         L"", Position());
     }},
    {"startsWith", [](IString* s, Args& a) {
         (void)a;
         // The int in the cast and the 0 at the end belong together; with Position() in its place
         // the argument would have to convert to int.
         return callSlot(static_cast<bool (IString::*)(const wchar_t*, int) const>(&IString::startsWith), s, L"", 0);
     }},
    {"startsWith", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const char*, Position) const>(&IString::startsWith), s, "",
                         Position());
     }},
    {"startsWith", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const char*, int) const>(&IString::startsWith), s, "", 0);
     }},
    {"startsWith", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(IString*, Position) const>(&IString::startsWith), s, nullptr,
                         Position());
     }},
    {"startsWith", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(IString*, int) const>(&IString::startsWith), s, nullptr, 0);
     }},
    {"startsWithIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 46 to 51, which end the operations that test a given place.
         return callSlot(static_cast<bool (IString::*)(const wchar_t*,
                         Position) const>(&IString::startsWithIgnoreCase), s, L"", Position());
     }},
    {"startsWithIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const wchar_t*, int) const>(&IString::startsWithIgnoreCase),
                         s, L"", 0);
     }},
    {"startsWithIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const char*, Position) const>(&IString::startsWithIgnoreCase),
                         s, "", Position());
     }},
    {"startsWithIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const char*, int) const>(&IString::startsWithIgnoreCase), s,
                         "", 0);
     }},
    {"startsWithIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(IString*, Position) const>(&IString::startsWithIgnoreCase), s,
                         nullptr, Position());
     }},
    {"startsWithIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(IString*, int) const>(&IString::startsWithIgnoreCase), s,
                         nullptr, 0);
     }},
    {"endsWith", [](IString* s, Args& a) {
         (void)a;
         // Number 52. Its signature differs from that of compareCollated in the return type only.
         return callSlot(static_cast<bool (IString::*)(const wchar_t*) const>(&IString::endsWith), s, L"");
     }},
    {"endsWith", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const char*) const>(&IString::endsWith), s, "");
     }},
    {"endsWith", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(IString*) const>(&IString::endsWith), s, nullptr);
     }},
    {"endsWithIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 55 to 57 close the block of tests that return bool; the searches follow.
         return callSlot(static_cast<bool (IString::*)(const wchar_t*) const>(&IString::endsWithIgnoreCase), s, L"");
     }},
    {"endsWithIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(const char*) const>(&IString::endsWithIgnoreCase), s, "");
     }},
    {"endsWithIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)(IString*) const>(&IString::endsWithIgnoreCase), s, nullptr);
     }},
    {"find", [](IString* s, Args& a) {
         (void)a;
         // Number 58, the code point form, which leads this family. The 0 is deduced as int and
         // converts to unsigned int in the call.
         return callSlot(static_cast<Position (IString::*)(unsigned int, Position) const>(&IString::find), s, 0,
                         Position());
     }},
    {"find", [](IString* s, Args& a) {
         (void)a;
         // Two zeros with different roles: the first is the code point, the second the int start.
         // The cast alone decides that, since both travel as int.
         return callSlot(static_cast<Position (IString::*)(unsigned int, int) const>(&IString::find), s, 0, 0);
     }},
    {"find", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const wchar_t*, Position) const>(&IString::find), s, L"",
                         Position());
     }},
    {"find", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const wchar_t*, int) const>(&IString::find), s, L"", 0);
     }},
    {"find", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const char*, Position) const>(&IString::find), s, "",
                         Position());
     }},
    {"find", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const char*, int) const>(&IString::find), s, "", 0);
     }},
    {"find", [](IString* s, Args& a) {
         (void)a;
         // Number 64: null text with a Position start. Strings come last among the kinds of text,
         // and find ends with them.
         return callSlot(static_cast<Position (IString::*)(IString*, Position) const>(&IString::find), s, nullptr,
                         Position());
     }},
    {"find", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(IString*, int) const>(&IString::find), s, nullptr, 0);
     }},
    {"findIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 66 to 73 begin with the code point again, as find does.
         return callSlot(static_cast<Position (IString::*)(unsigned int, Position) const>(&IString::findIgnoreCase),
                         s, 0, Position());
     }},
    {"findIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(unsigned int, int) const>(&IString::findIgnoreCase), s, 0,
                         0);
     }},
    {"findIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const wchar_t*,
                         Position) const>(&IString::findIgnoreCase), s, L"", Position());
     }},
    {"findIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const wchar_t*, int) const>(&IString::findIgnoreCase), s,
                         L"", 0);
     }},
    {"findIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const char*, Position) const>(&IString::findIgnoreCase),
                         s, "", Position());
     }},
    {"findIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const char*, int) const>(&IString::findIgnoreCase), s, "",
                         0);
     }},
    {"findIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(IString*, Position) const>(&IString::findIgnoreCase), s,
                         nullptr, Position());
     }},
    {"findIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(IString*, int) const>(&IString::findIgnoreCase), s,
                         nullptr, 0);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 74. The list is an lvalue from args and binds to the non-const reference; the
         // trailing nullptr converts to the int* parameter.
         return callSlot(static_cast<Position (IString::*)(TextList<const wchar_t*>&, Position,
                         int*) const>(&IString::findAnyOf), s, a.wideList, Position(), nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Reuses the list of the entry before. It is still empty, because the probe's override
         // leaves its arguments alone.
         return callSlot(static_cast<Position (IString::*)(TextList<const wchar_t*>&, int,
                         int*) const>(&IString::findAnyOf), s, a.wideList, 0, nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const char*>&, Position,
                         int*) const>(&IString::findAnyOf), s, a.latin1List, Position(), nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const char*>&, int,
                         int*) const>(&IString::findAnyOf), s, a.latin1List, 0, nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<IString*>&, Position,
                         int*) const>(&IString::findAnyOf), s, a.stringList, Position(), nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<IString*>&, int,
                         int*) const>(&IString::findAnyOf), s, a.stringList, 0, nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 80, where the sets begin. A list and a set of the same character type are
         // unrelated types, so the cast keeps 74 and 80 apart.
         return callSlot(static_cast<Position (IString::*)(CharSet<wchar_t>&, Position,
                         int*) const>(&IString::findAnyOf), s, a.wideSet, Position(), nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<wchar_t>&, int, int*) const>(&IString::findAnyOf),
                         s, a.wideSet, 0, nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<char>&, Position,
                         int*) const>(&IString::findAnyOf), s, a.latin1Set, Position(), nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<char>&, int, int*) const>(&IString::findAnyOf), s,
                         a.latin1Set, 0, nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 84: the third kind of set holds code points, and its argument is the one built
         // on a null pointer.
         return callSlot(static_cast<Position (IString::*)(CharSet<unsigned int>&, Position,
                         int*) const>(&IString::findAnyOf), s, a.utf32Set, Position(), nullptr);
     }},
    {"findAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<unsigned int>&, int,
                         int*) const>(&IString::findAnyOf), s, a.utf32Set, 0, nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 86 to 97 go through the same twelve argument forms as findAnyOf, in the same
         // order.
         return callSlot(static_cast<Position (IString::*)(TextList<const wchar_t*>&, Position,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.wideList, Position(), nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const wchar_t*>&, int,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.wideList, 0, nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const char*>&, Position,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.latin1List, Position(), nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const char*>&, int,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.latin1List, 0, nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<IString*>&, Position,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.stringList, Position(), nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<IString*>&, int,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.stringList, 0, nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Number 92, the first set in the variant that ignores case.
         return callSlot(static_cast<Position (IString::*)(CharSet<wchar_t>&, Position,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.wideSet, Position(), nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<wchar_t>&, int,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.wideSet, 0, nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<char>&, Position,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.latin1Set, Position(), nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<char>&, int,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.latin1Set, 0, nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<unsigned int>&, Position,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.utf32Set, Position(), nullptr);
     }},
    {"findAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<unsigned int>&, int,
                         int*) const>(&IString::findAnyOfIgnoreCase), s, a.utf32Set, 0, nullptr);
     }},
    {"findLast", [](IString* s, Args& a) {
         (void)a;
         // Number 98. The family begins with wide text, not with the code point as find does, so
         // these entries cannot be copied from that block by changing the name.
         return callSlot(static_cast<Position (IString::*)(const wchar_t*, Position) const>(&IString::findLast), s,
                         L"", Position());
     }},
    {"findLast", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const wchar_t*, int) const>(&IString::findLast), s, L"",
                         0);
     }},
    {"findLast", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const char*, Position) const>(&IString::findLast), s, "",
                         Position());
     }},
    {"findLast", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const char*, int) const>(&IString::findLast), s, "", 0);
     }},
    {"findLast", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(IString*, Position) const>(&IString::findLast), s,
                         nullptr, Position());
     }},
    {"findLast", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(IString*, int) const>(&IString::findLast), s, nullptr, 0);
     }},
    {"findLast", [](IString* s, Args& a) {
         (void)a;
         // Number 104: the code point forms come after the strings here. At the front of the
         // family they would be reported with an expected place of 98 and a found one of 104, both
         // counted from the first operation.
         return callSlot(static_cast<Position (IString::*)(unsigned int, Position) const>(&IString::findLast), s, 0,
                         Position());
     }},
    {"findLast", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(unsigned int, int) const>(&IString::findLast), s, 0, 0);
     }},
    {"findLastIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 106 to 113 follow findLast, so text comes first again.
         return callSlot(static_cast<Position (IString::*)(const wchar_t*,
                         Position) const>(&IString::findLastIgnoreCase), s, L"", Position());
     }},
    {"findLastIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const wchar_t*, int) const>(&IString::findLastIgnoreCase),
                         s, L"", 0);
     }},
    {"findLastIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const char*,
                         Position) const>(&IString::findLastIgnoreCase), s, "", Position());
     }},
    {"findLastIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(const char*, int) const>(&IString::findLastIgnoreCase), s,
                         "", 0);
     }},
    {"findLastIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(IString*, Position) const>(&IString::findLastIgnoreCase),
                         s, nullptr, Position());
     }},
    {"findLastIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(IString*, int) const>(&IString::findLastIgnoreCase), s,
                         nullptr, 0);
     }},
    {"findLastIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 112 and 113, the last searches for a single item.
         return callSlot(static_cast<Position (IString::*)(unsigned int,
                         Position) const>(&IString::findLastIgnoreCase), s, 0, Position());
     }},
    {"findLastIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(unsigned int, int) const>(&IString::findLastIgnoreCase),
                         s, 0, 0);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 114. The arguments are those of findAnyOf, and so is the signature: a wrong name
         // in the cast would show up as a difference of 40.
         return callSlot(static_cast<Position (IString::*)(TextList<const wchar_t*>&, Position,
                         int*) const>(&IString::findLastAnyOf), s, a.wideList, Position(), nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const wchar_t*>&, int,
                         int*) const>(&IString::findLastAnyOf), s, a.wideList, 0, nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const char*>&, Position,
                         int*) const>(&IString::findLastAnyOf), s, a.latin1List, Position(), nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const char*>&, int,
                         int*) const>(&IString::findLastAnyOf), s, a.latin1List, 0, nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<IString*>&, Position,
                         int*) const>(&IString::findLastAnyOf), s, a.stringList, Position(), nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<IString*>&, int,
                         int*) const>(&IString::findLastAnyOf), s, a.stringList, 0, nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 120, the sets of the backward search.
         return callSlot(static_cast<Position (IString::*)(CharSet<wchar_t>&, Position,
                         int*) const>(&IString::findLastAnyOf), s, a.wideSet, Position(), nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<wchar_t>&, int,
                         int*) const>(&IString::findLastAnyOf), s, a.wideSet, 0, nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<char>&, Position,
                         int*) const>(&IString::findLastAnyOf), s, a.latin1Set, Position(), nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<char>&, int,
                         int*) const>(&IString::findLastAnyOf), s, a.latin1Set, 0, nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<unsigned int>&, Position,
                         int*) const>(&IString::findLastAnyOf), s, a.utf32Set, Position(), nullptr);
     }},
    {"findLastAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<unsigned int>&, int,
                         int*) const>(&IString::findLastAnyOf), s, a.utf32Set, 0, nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 126 to 137 complete the searches. All four families for several items have
         // twelve entries, 48 in all, split into 74 to 97 and 114 to 137.
         return callSlot(static_cast<Position (IString::*)(TextList<const wchar_t*>&, Position,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.wideList, Position(), nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const wchar_t*>&, int,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.wideList, 0, nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const char*>&, Position,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.latin1List, Position(), nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<const char*>&, int,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.latin1List, 0, nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<IString*>&, Position,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.stringList, Position(), nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(TextList<IString*>&, int,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.stringList, 0, nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Number 132. The sets take up the second half of the family, as in the other three.
         return callSlot(static_cast<Position (IString::*)(CharSet<wchar_t>&, Position,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.wideSet, Position(), nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<wchar_t>&, int,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.wideSet, 0, nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<char>&, Position,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.latin1Set, Position(), nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<char>&, int,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.latin1Set, 0, nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<unsigned int>&, Position,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.utf32Set, Position(), nullptr);
     }},
    {"findLastAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<Position (IString::*)(CharSet<unsigned int>&, int,
                         int*) const>(&IString::findLastAnyOfIgnoreCase), s, a.utf32Set, 0, nullptr);
     }},
    {"substring", [](IString* s, Args& a) {
         (void)a;
         // Number 138. Both bounds are given in the same form, so there is no overload that mixes
         // a Position with an int.
         return callSlot(static_cast<P<IString> (IString::*)(Position, Position) const>(&IString::substring), s,
                         Position(), Position());
     }},
    {"substring", [](IString* s, Args& a) {
         (void)a;
         // Number 139, with two int bounds. The Position form precedes the index form, the reverse
         // of charAt.
         return callSlot(static_cast<P<IString> (IString::*)(int, int) const>(&IString::substring), s, 0, 0);
     }},
    {"append", [](IString* s, Args& a) {
         (void)a;
         // Number 140. The returned P<IString> is discarded in callSlot.
         return callSlot(static_cast<P<IString> (IString::*)(const wchar_t*) const>(&IString::append), s, L"");
     }},
    {"append", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(const char*) const>(&IString::append), s, "");
     }},
    {"append", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(IString*) const>(&IString::append), s, nullptr);
     }},
    {"prepend", [](IString* s, Args& a) {
         (void)a;
         // Numbers 143 to 145. The three casts equal those of append, so an index three too low
         // would mean that append was named by mistake.
         return callSlot(static_cast<P<IString> (IString::*)(const wchar_t*) const>(&IString::prepend), s, L"");
     }},
    {"prepend", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(const char*) const>(&IString::prepend), s, "");
     }},
    {"prepend", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(IString*) const>(&IString::prepend), s, nullptr);
     }},
    {"replaceAt", [](IString* s, Args& a) {
         (void)a;
         // Number 146. The arguments follow the cast: a place, a count of 0 and the text.
         return callSlot(static_cast<P<IString> (IString::*)(Position, int,
                         const wchar_t*) const>(&IString::replaceAt), s, Position(), 0, L"");
     }},
    {"replaceAt", [](IString* s, Args& a) {
         (void)a;
         // Number 147. Place and count are both int here, and nothing in the types would tell them
         // apart if they were exchanged; the probe ignores both.
         return callSlot(static_cast<P<IString> (IString::*)(int, int, const wchar_t*) const>(&IString::replaceAt),
                         s, 0, 0, L"");
     }},
    {"replaceAt", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position, int, const char*) const>(&IString::replaceAt),
                         s, Position(), 0, "");
     }},
    {"replaceAt", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(int, int, const char*) const>(&IString::replaceAt), s,
                         0, 0, "");
     }},
    {"replaceAt", [](IString* s, Args& a) {
         (void)a;
         // Numbers 150 and 151 take a string, passed as nullptr because a plain 0 would not
         // convert after forwarding.
         return callSlot(static_cast<P<IString> (IString::*)(Position, int, IString*) const>(&IString::replaceAt), s,
                         Position(), 0, nullptr);
     }},
    {"replaceAt", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(int, int, IString*) const>(&IString::replaceAt), s, 0,
                         0, nullptr);
     }},
    {"nextToken", [](IString* s, Args& a) {
         (void)a;
         // Number 152. The shared cursor is needed once more, as the parameter is a Position&.
         return callSlot(static_cast<P<IString> (IString::*)(Position&, const wchar_t*) const>(&IString::nextToken),
                         s, a.pos, L"");
     }},
    {"nextToken", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&, const char*) const>(&IString::nextToken), s,
                         a.pos, "");
     }},
    {"nextToken", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&, IString*) const>(&IString::nextToken), s,
                         a.pos, nullptr);
     }},
    {"nextToken", [](IString* s, Args& a) {
         (void)a;
         // Number 155, the code point separator, at the end of its family.
         return callSlot(static_cast<P<IString> (IString::*)(Position&, unsigned int) const>(&IString::nextToken), s,
                         a.pos, 0);
     }},
    {"nextTokenIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 156 to 159 take the same four separators in the same order.
         return callSlot(static_cast<P<IString> (IString::*)(Position&,
                         const wchar_t*) const>(&IString::nextTokenIgnoreCase), s, a.pos, L"");
     }},
    {"nextTokenIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&,
                         const char*) const>(&IString::nextTokenIgnoreCase), s, a.pos, "");
     }},
    {"nextTokenIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&,
                         IString*) const>(&IString::nextTokenIgnoreCase), s, a.pos, nullptr);
     }},
    {"nextTokenIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&,
                         unsigned int) const>(&IString::nextTokenIgnoreCase), s, a.pos, 0);
     }},
    {"nextTokenAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 160. Two lvalues are forwarded, cursor and list, and both bind to non-const
         // references.
         return callSlot(static_cast<P<IString> (IString::*)(Position&, TextList<const wchar_t*>&,
                         int*) const>(&IString::nextTokenAnyOf), s, a.pos, a.wideList, nullptr);
     }},
    {"nextTokenAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&, TextList<const char*>&,
                         int*) const>(&IString::nextTokenAnyOf), s, a.pos, a.latin1List, nullptr);
     }},
    {"nextTokenAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&, TextList<IString*>&,
                         int*) const>(&IString::nextTokenAnyOf), s, a.pos, a.stringList, nullptr);
     }},
    {"nextTokenAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 163, the first set of separators. No entries for an int start lie between the
         // kinds, so lists and sets are three apart here and not six.
         return callSlot(static_cast<P<IString> (IString::*)(Position&, CharSet<wchar_t>&,
                         int*) const>(&IString::nextTokenAnyOf), s, a.pos, a.wideSet, nullptr);
     }},
    {"nextTokenAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&, CharSet<char>&,
                         int*) const>(&IString::nextTokenAnyOf), s, a.pos, a.latin1Set, nullptr);
     }},
    {"nextTokenAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&, CharSet<unsigned int>&,
                         int*) const>(&IString::nextTokenAnyOf), s, a.pos, a.utf32Set, nullptr);
     }},
    {"nextTokenAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 166 to 171, the variants that ignore case.
         return callSlot(static_cast<P<IString> (IString::*)(Position&, TextList<const wchar_t*>&,
                         int*) const>(&IString::nextTokenAnyOfIgnoreCase), s, a.pos, a.wideList, nullptr);
     }},
    {"nextTokenAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&, TextList<const char*>&,
                         int*) const>(&IString::nextTokenAnyOfIgnoreCase), s, a.pos, a.latin1List, nullptr);
     }},
    {"nextTokenAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&, TextList<IString*>&,
                         int*) const>(&IString::nextTokenAnyOfIgnoreCase), s, a.pos, a.stringList, nullptr);
     }},
    {"nextTokenAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Number 169. All twelve entries for several separators pass nullptr for the int* at the
         // end.
         return callSlot(static_cast<P<IString> (IString::*)(Position&, CharSet<wchar_t>&,
                         int*) const>(&IString::nextTokenAnyOfIgnoreCase), s, a.pos, a.wideSet, nullptr);
     }},
    {"nextTokenAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&, CharSet<char>&,
                         int*) const>(&IString::nextTokenAnyOfIgnoreCase), s, a.pos, a.latin1Set, nullptr);
     }},
    {"nextTokenAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(Position&, CharSet<unsigned int>&,
                         int*) const>(&IString::nextTokenAnyOfIgnoreCase), s, a.pos, a.utf32Set, nullptr);
     }},
    {"count", [](IString* s, Args& a) {
         (void)a;
         // Number 172. compareCollated has the same signature, so the name in the cast is what
         // selects count.
         return callSlot(static_cast<int (IString::*)(const wchar_t*) const>(&IString::count), s, L"");
     }},
    {"count", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(const char*) const>(&IString::count), s, "");
     }},
    {"count", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(IString*) const>(&IString::count), s, nullptr);
     }},
    {"count", [](IString* s, Args& a) {
         (void)a;
         // Number 175: the 0 is a code point here, not a start index, since counting has no start.
         return callSlot(static_cast<int (IString::*)(unsigned int) const>(&IString::count), s, 0);
     }},
    {"countIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 176 to 179, in the order of count.
         return callSlot(static_cast<int (IString::*)(const wchar_t*) const>(&IString::countIgnoreCase), s, L"");
     }},
    {"countIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(const char*) const>(&IString::countIgnoreCase), s, "");
     }},
    {"countIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(IString*) const>(&IString::countIgnoreCase), s, nullptr);
     }},
    {"countIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(unsigned int) const>(&IString::countIgnoreCase), s, 0);
     }},
    {"countAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 180. The list is the sole argument, with neither a start nor an int* after it.
         return callSlot(static_cast<int (IString::*)(TextList<const wchar_t*>&) const>(&IString::countAnyOf), s,
                         a.wideList);
     }},
    {"countAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(TextList<const char*>&) const>(&IString::countAnyOf), s,
                         a.latin1List);
     }},
    {"countAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(TextList<IString*>&) const>(&IString::countAnyOf), s,
                         a.stringList);
     }},
    {"countAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 183, where the sets follow the lists.
         return callSlot(static_cast<int (IString::*)(CharSet<wchar_t>&) const>(&IString::countAnyOf), s, a.wideSet);
     }},
    {"countAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(CharSet<char>&) const>(&IString::countAnyOf), s, a.latin1Set);
     }},
    {"countAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(CharSet<unsigned int>&) const>(&IString::countAnyOf), s,
                         a.utf32Set);
     }},
    {"countAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 186 to 191 repeat the six forms ignoring case.
         return callSlot(static_cast<int (IString::*)(TextList<const wchar_t*>&) const>(&IString::countAnyOfIgnoreCase), s, a.wideList);
     }},
    {"countAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(TextList<const char*>&) const>(&IString::countAnyOfIgnoreCase),
                         s, a.latin1List);
     }},
    {"countAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(TextList<IString*>&) const>(&IString::countAnyOfIgnoreCase), s,
                         a.stringList);
     }},
    {"countAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Number 189. The family ends at 191, and with it the operations that return a count of
         // matches.
         return callSlot(static_cast<int (IString::*)(CharSet<wchar_t>&) const>(&IString::countAnyOfIgnoreCase), s,
                         a.wideSet);
     }},
    {"countAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(CharSet<char>&) const>(&IString::countAnyOfIgnoreCase), s,
                         a.latin1Set);
     }},
    {"countAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)(CharSet<unsigned int>&) const>(&IString::countAnyOfIgnoreCase),
                         s, a.utf32Set);
     }},
    {"trim", [](IString* s, Args& a) {
         (void)a;
         // Number 192. It begins six entries whose casts differ by name alone, so the compiler
         // cannot help to keep them in order.
         return callSlot(static_cast<P<IString> (IString::*)(unsigned int) const>(&IString::trim), s, 0);
     }},
    {"trimIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Number 193: the variant that ignores case comes directly after trim, not after a whole
         // block of overloads.
         return callSlot(static_cast<P<IString> (IString::*)(unsigned int) const>(&IString::trimIgnoreCase), s, 0);
     }},
    {"trimStart", [](IString* s, Args& a) {
         (void)a;
         // Numbers 194 and 195 are the pair for the start, and 196 and 197 the pair for the end.
         return callSlot(static_cast<P<IString> (IString::*)(unsigned int) const>(&IString::trimStart), s, 0);
     }},
    {"trimStartIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(unsigned int) const>(&IString::trimStartIgnoreCase), s,
                         0);
     }},
    {"trimEnd", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(unsigned int) const>(&IString::trimEnd), s, 0);
     }},
    {"trimEndIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(unsigned int) const>(&IString::trimEndIgnoreCase), s, 0);
     }},
    {"trimAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 198. From here the trims take sets, and the case-sensitive group of three comes
         // first again.
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<wchar_t>&) const>(&IString::trimAnyOf), s,
                         a.wideSet);
     }},
    {"trimAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<char>&) const>(&IString::trimAnyOf), s,
                         a.latin1Set);
     }},
    {"trimAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<unsigned int>&) const>(&IString::trimAnyOf), s,
                         a.utf32Set);
     }},
    {"trimAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 201 to 203, three after the forms that heed case.
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<wchar_t>&) const>(&IString::trimAnyOfIgnoreCase), s, a.wideSet);
     }},
    {"trimAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<char>&) const>(&IString::trimAnyOfIgnoreCase),
                         s, a.latin1Set);
     }},
    {"trimAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<unsigned int>&) const>(&IString::trimAnyOfIgnoreCase), s, a.utf32Set);
     }},
    {"trimStartAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Numbers 204 to 206. Both ends, start and end come in the same order as in the forms for
         // one code point.
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<wchar_t>&) const>(&IString::trimStartAnyOf), s,
                         a.wideSet);
     }},
    {"trimStartAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<char>&) const>(&IString::trimStartAnyOf), s,
                         a.latin1Set);
     }},
    {"trimStartAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<unsigned int>&) const>(&IString::trimStartAnyOf), s, a.utf32Set);
     }},
    {"trimStartAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 207 to 209, the start variant ignoring case.
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<wchar_t>&) const>(&IString::trimStartAnyOfIgnoreCase), s, a.wideSet);
     }},
    {"trimStartAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<char>&) const>(&IString::trimStartAnyOfIgnoreCase), s, a.latin1Set);
     }},
    {"trimStartAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<unsigned int>&) const>(&IString::trimStartAnyOfIgnoreCase), s, a.utf32Set);
     }},
    {"trimEndAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Numbers 210 to 212, the end variant.
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<wchar_t>&) const>(&IString::trimEndAnyOf), s,
                         a.wideSet);
     }},
    {"trimEndAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<char>&) const>(&IString::trimEndAnyOf), s,
                         a.latin1Set);
     }},
    {"trimEndAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<unsigned int>&) const>(&IString::trimEndAnyOf),
                         s, a.utf32Set);
     }},
    {"trimEndAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 213 to 215. Six names with three sets each make the 18 entries that began at
         // 198.
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<wchar_t>&) const>(&IString::trimEndAnyOfIgnoreCase), s, a.wideSet);
     }},
    {"trimEndAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<char>&) const>(&IString::trimEndAnyOfIgnoreCase), s, a.latin1Set);
     }},
    {"trimEndAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<unsigned int>&) const>(&IString::trimEndAnyOfIgnoreCase), s, a.utf32Set);
     }},
    {"replaceAll", [](IString* s, Args& a) {
         (void)a;
         // Number 216. The cast has to spell out both texts, since overloads are told apart by the
         // whole parameter list.
         return callSlot(static_cast<P<IString> (IString::*)(const wchar_t*,
                         const wchar_t*) const>(&IString::replaceAll), s, L"", L"");
     }},
    {"replaceAll", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(const char*, const char*) const>(&IString::replaceAll),
                         s, "", "");
     }},
    {"replaceAll", [](IString* s, Args& a) {
         (void)a;
         // Number 218: two null strings, each converted on its own in the call.
         return callSlot(static_cast<P<IString> (IString::*)(IString*, IString*) const>(&IString::replaceAll), s,
                         nullptr, nullptr);
     }},
    {"replaceAll", [](IString* s, Args& a) {
         (void)a;
         // Number 219. Both zeros are code points and convert to unsigned int.
         return callSlot(static_cast<P<IString> (IString::*)(unsigned int,
                         unsigned int) const>(&IString::replaceAll), s, 0, 0);
     }},
    {"replaceAllIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 220 to 223 repeat the four pairs ignoring case.
         return callSlot(static_cast<P<IString> (IString::*)(const wchar_t*,
                         const wchar_t*) const>(&IString::replaceAllIgnoreCase), s, L"", L"");
     }},
    {"replaceAllIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(const char*,
                         const char*) const>(&IString::replaceAllIgnoreCase), s, "", "");
     }},
    {"replaceAllIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(IString*,
                         IString*) const>(&IString::replaceAllIgnoreCase), s, nullptr, nullptr);
     }},
    {"replaceAllIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(unsigned int,
                         unsigned int) const>(&IString::replaceAllIgnoreCase), s, 0, 0);
     }},
    {"replaceAllAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 224. The replacement is wide text because the list holds wide text.
         return callSlot(static_cast<P<IString> (IString::*)(TextList<const wchar_t*>&,
                         const wchar_t*) const>(&IString::replaceAllAnyOf), s, a.wideList, L"");
     }},
    {"replaceAllAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(TextList<const char*>&,
                         const char*) const>(&IString::replaceAllAnyOf), s, a.latin1List, "");
     }},
    {"replaceAllAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(TextList<IString*>&,
                         IString*) const>(&IString::replaceAllAnyOf), s, a.stringList, nullptr);
     }},
    {"replaceAllAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 227. With a set, the second argument of nullptr selects nothing by itself: the
         // IString* in the cast does.
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<wchar_t>&,
                         IString*) const>(&IString::replaceAllAnyOf), s, a.wideSet, nullptr);
     }},
    {"replaceAllAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<char>&,
                         IString*) const>(&IString::replaceAllAnyOf), s, a.latin1Set, nullptr);
     }},
    {"replaceAllAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<unsigned int>&,
                         IString*) const>(&IString::replaceAllAnyOf), s, a.utf32Set, nullptr);
     }},
    {"replaceAllAnyOf", [](IString* s, Args& a) {
         (void)a;
         // Number 230. The same set as in 227, but a code point replaces it, so 0 is passed and
         // converts to unsigned int.
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<wchar_t>&,
                         unsigned int) const>(&IString::replaceAllAnyOf), s, a.wideSet, 0);
     }},
    {"replaceAllAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<char>&,
                         unsigned int) const>(&IString::replaceAllAnyOf), s, a.latin1Set, 0);
     }},
    {"replaceAllAnyOf", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<unsigned int>&,
                         unsigned int) const>(&IString::replaceAllAnyOf), s, a.utf32Set, 0);
     }},
    {"replaceAllAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Numbers 233 to 241 go through the nine forms again, ignoring case.
         return callSlot(static_cast<P<IString> (IString::*)(TextList<const wchar_t*>&,
                         const wchar_t*) const>(&IString::replaceAllAnyOfIgnoreCase), s, a.wideList, L"");
     }},
    {"replaceAllAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(TextList<const char*>&,
                         const char*) const>(&IString::replaceAllAnyOfIgnoreCase), s, a.latin1List, "");
     }},
    {"replaceAllAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(TextList<IString*>&,
                         IString*) const>(&IString::replaceAllAnyOfIgnoreCase), s, a.stringList, nullptr);
     }},
    {"replaceAllAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Number 236, where the sets with a string replacement start.
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<wchar_t>&,
                         IString*) const>(&IString::replaceAllAnyOfIgnoreCase), s, a.wideSet, nullptr);
     }},
    {"replaceAllAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<char>&,
                         IString*) const>(&IString::replaceAllAnyOfIgnoreCase), s, a.latin1Set, nullptr);
     }},
    {"replaceAllAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<unsigned int>&,
                         IString*) const>(&IString::replaceAllAnyOfIgnoreCase), s, a.utf32Set, nullptr);
     }},
    {"replaceAllAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         // Number 239, where the sets with a code point replacement start.
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<wchar_t>&,
                         unsigned int) const>(&IString::replaceAllAnyOfIgnoreCase), s, a.wideSet, 0);
     }},
    {"replaceAllAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<char>&,
                         unsigned int) const>(&IString::replaceAllAnyOfIgnoreCase), s, a.latin1Set, 0);
     }},
    {"replaceAllAnyOfIgnoreCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)(CharSet<unsigned int>&,
                         unsigned int) const>(&IString::replaceAllAnyOfIgnoreCase), s, a.utf32Set, 0);
     }},
    {"toLowerCase", [](IString* s, Args& a) {
         (void)a;
         // Number 242. toNullTerminated has this signature too and sits at 251, so a wrong name
         // would compile.
         return callSlot(static_cast<P<IString> (IString::*)() const>(&IString::toLowerCase), s);
     }},
    {"toUpperCase", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<P<IString> (IString::*)() const>(&IString::toUpperCase), s);
     }},
    {"isNull", [](IString* s, Args& a) {
         (void)a;
         // Number 244, the first of the operations that describe the string instead of searching
         // or editing it.
         return callSlot(static_cast<bool (IString::*)() const>(&IString::isNull), s);
     }},
    {"getEncodingId", [](IString* s, Args& a) {
         (void)a;
         // Number 245. getLength and getByteLength share its signature and follow at 248 and 253.
         return callSlot(static_cast<int (IString::*)() const>(&IString::getEncodingId), s);
     }},
    {"hasEncoding", [](IString* s, Args& a) {
         (void)a;
         // Number 246, the one operation in this last group with an argument: the id to compare
         // with.
         return callSlot(static_cast<bool (IString::*)(int) const>(&IString::hasEncoding), s, 0);
     }},
    {"getEncoding", [](IString* s, Args& a) {
         (void)a;
         // Number 247. Its return type, P<ICharEncoding>, occurs nowhere else in the table.
         return callSlot(static_cast<P<ICharEncoding> (IString::*)() const>(&IString::getEncoding), s);
     }},
    {"getLength", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<int (IString::*)() const>(&IString::getLength), s);
     }},
    {"isEmpty", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)() const>(&IString::isEmpty), s);
     }},
    {"isNullTerminated", [](IString* s, Args& a) {
         (void)a;
         return callSlot(static_cast<bool (IString::*)() const>(&IString::isNullTerminated), s);
     }},
    {"toNullTerminated", [](IString* s, Args& a) {
         (void)a;
         // Number 251. Although it belongs with isNullTerminated by subject, it returns a string,
         // so its cast differs from the one before it.
         return callSlot(static_cast<P<IString> (IString::*)() const>(&IString::toNullTerminated), s);
     }},
    {"getData", [](IString* s, Args& a) {
         (void)a;
         // Number 252. The cast reads as a member function that returns const void*; the star
         // before the parenthesis belongs to the return type.
         return callSlot(static_cast<const void* (IString::*)() const>(&IString::getData), s);
     }},
    {"getByteLength", [](IString* s, Args& a) {
         (void)a;
         // Number 253, the end of the table. An operation added after it needs an entry here, an
         // override with the next number, and a new total in the test.
         return callSlot(static_cast<int (IString::*)() const>(&IString::getByteLength), s);
     }},
};

TEST(StringInterface, EveryOperationSitsAtItsSlot) {
    // An assertion rather than an expectation, because the loop below runs to 254 and would read
    // past a shorter table. The unsigned literal matches the type of the sizeof quotient.
    ASSERT_EQ(254u, sizeof kSlots / sizeof kSlots[0]);
    // A local object is enough: it is passed on as a plain IString*, and nothing in the test makes
    // a P of it.
    CSlotProbe probe;
    // One set of arguments serves all the calls. This works because the overrides do not touch
    // what they are given, so no call can affect the next.
    Args args;
    // The interface's own operations follow those of IComparable (and IBase before it).
    const int first = vtableIndexOf(&IComparable::compareTo) + 1;
    for (int i = 0; i < 254; ++i) {
        // Cleared so that a call which reaches no override is reported as -1 and not as the number
        // of the operation before it.
        probe.last = -1;
        // The pointer converts to the probe's IString base, which is a virtual one, so the call is
        // dispatched through the interface's table and not directly on the class.
        const int index = kSlots[i].call(&probe, args);
        // Checks the layout: the operation named by entry i must have the table index that its
        // place demands. If two operations trade places in the interface, this check fails for
        // both while the next still passes.
        EXPECT_EQ(first + i, index) << "operation " << i << " (" << kSlots[i].name << ")";
        // Checks that the call arrived at the override with the same signature and name. A wrong
        // number in the probe fails here alone, whereas two exchanged entries in kSlots fail in
        // both checks.
        EXPECT_EQ(i, probe.last) << "operation " << i << " (" << kSlots[i].name << ")";
    }
}

}  // namespace
}  // namespace kavu
