// The operations of CString whose families are still being written. Each raises
// CMethodNotImplementedError with its name, so the interface links while they come; a family's
// section goes when its own file lands.
#include "core/errors/CException.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/text/CString.h"

namespace kavu {

namespace {

// Building the error's text concatenates strings, which may itself be pending: the inner failure
// raises a plain CException so the outer one never recurses.
thread_local bool t_raising = false;

// The attribute lets the methods below end without a return statement although they have result
// types. If a path through here ever returned, each of them would run off its end, which is
// undefined behaviour. The name is passed by hand, so renaming a method means changing its literal
// too.
[[noreturn]] void pending(const char* method) {
    // Reached when making the error for one method calls another method of this kind on the same
    // thread. The flag stays up, since this path creates no Reset; the outer call lowers it.
    if (t_raising)
        throw CException(String(method), String("Object error"));
    t_raising = true;
    // Runs while the exception leaves the function, also when making the error itself throws.
    // Without it one failure would leave the flag up, and later calls on this thread would raise
    // the plain CException.
    struct Reset {
        ~Reset() { t_raising = false; }
    } reset;
    throw CMethodNotImplementedError(String(method));
}

}  // namespace

// ---- Comparison, hashing and collation.

unsigned int CString::hashCode() const {
    // An exception instead of a constant: a fixed value would pass for a real hash and put all
    // strings into one bucket.
    pending("CString::hashCode");
}

// The parameters have no names because nothing reads them. A null text or a start outside the
// string gives the same error as good arguments.
int CString::compare(const wchar_t*, Position, int) const {
    pending("CString::compare");
}

// Passes the same name as the overload above, so the name in the error does not tell which of them
// was called. The call stack does.
int CString::compare(const wchar_t*, int, int) const {
    pending("CString::compare");
}

// No Cursor is made from the text, so strlen does not run and the array is not read.
int CString::compare(const char*, Position, int) const {
    pending("CString::compare");
}

int CString::compare(const char*, int, int) const {
    pending("CString::compare");
}

// The raw pointer is not put into a P here, so this call takes no reference to the other string.
int CString::compare(IString*, Position, int) const {
    pending("CString::compare");
}

int CString::compare(IString*, int, int) const {
    pending("CString::compare");
}

// The variants that ignore case pass a name of their own, so the error tells them from the exact
// ones.
int CString::compareIgnoreCase(const wchar_t*, Position, int) const {
    pending("CString::compareIgnoreCase");
}

int CString::compareIgnoreCase(const wchar_t*, int, int) const {
    pending("CString::compareIgnoreCase");
}

// Raises on its own and does not go through compare(), so the reported name is the one the caller
// used.
int CString::compareIgnoreCase(const char*, Position, int) const {
    pending("CString::compareIgnoreCase");
}

int CString::compareIgnoreCase(const char*, int, int) const {
    pending("CString::compareIgnoreCase");
}

// Comparing a string with itself raises too: there is no shortcut for equal pointers.
int CString::compareIgnoreCase(IString*, Position, int) const {
    pending("CString::compareIgnoreCase");
}

int CString::compareIgnoreCase(IString*, int, int) const {
    pending("CString::compareIgnoreCase");
}

// Takes the other text alone, with no start and no count. The three overloads differ only in the
// type of that text.
int CString::compareCollated(const wchar_t*) const {
    pending("CString::compareCollated");
}

int CString::compareCollated(const char*) const {
    pending("CString::compareCollated");
}

int CString::compareCollated(IString*) const {
    pending("CString::compareCollated");
}

// Does not fall back to compareCollated(), whose order could differ for texts that differ in case.
int CString::compareCollatedIgnoreCase(const wchar_t*) const {
    pending("CString::compareCollatedIgnoreCase");
}

int CString::compareCollatedIgnoreCase(const char*) const {
    pending("CString::compareCollatedIgnoreCase");
}

// No result is produced, so a sort that uses this as its order ends with the exception and not
// with an arbitrary order.
int CString::compareCollatedIgnoreCase(IString*) const {
    pending("CString::compareCollatedIgnoreCase");
}

// Returning false would look like a real mismatch; the exception keeps the two apart.
bool CString::equalsAt(const wchar_t*, Position, int) const {
    pending("CString::equalsAt");
}

bool CString::equalsAt(const wchar_t*, int, int) const {
    pending("CString::equalsAt");
}

bool CString::equalsAt(const char*, Position, int) const {
    pending("CString::equalsAt");
}

// The index is not turned into a Position, so getPosition() does not run and the error is the same
// for every index.
bool CString::equalsAt(const char*, int, int) const {
    pending("CString::equalsAt");
}

bool CString::equalsAt(IString*, Position, int) const {
    pending("CString::equalsAt");
}

// Also raises for a count of 0, where no character would have to be compared.
bool CString::equalsAt(IString*, int, int) const {
    pending("CString::equalsAt");
}

// An exact match raises as well, because equalsAt() is not tried first.
bool CString::equalsAtIgnoreCase(const wchar_t*, Position, int) const {
    pending("CString::equalsAtIgnoreCase");
}

bool CString::equalsAtIgnoreCase(const wchar_t*, int, int) const {
    pending("CString::equalsAtIgnoreCase");
}

bool CString::equalsAtIgnoreCase(const char*, Position, int) const {
    pending("CString::equalsAtIgnoreCase");
}

bool CString::equalsAtIgnoreCase(const char*, int, int) const {
    pending("CString::equalsAtIgnoreCase");
}

// The Position comes by value, so the caller's own copy stays as it was when the exception
// arrives.
bool CString::equalsAtIgnoreCase(IString*, Position, int) const {
    pending("CString::equalsAtIgnoreCase");
}

bool CString::equalsAtIgnoreCase(IString*, int, int) const {
    pending("CString::equalsAtIgnoreCase");
}

// There is no count here, unlike equalsAt(). An empty prefix raises as well.
bool CString::startsWith(const wchar_t*, Position) const {
    pending("CString::startsWith");
}

bool CString::startsWith(const wchar_t*, int) const {
    pending("CString::startsWith");
}

bool CString::startsWith(const char*, Position) const {
    pending("CString::startsWith");
}

// An int argument selects this overload and a Position the one above; both end in the same error.
bool CString::startsWith(const char*, int) const {
    pending("CString::startsWith");
}

bool CString::startsWith(IString*, Position) const {
    pending("CString::startsWith");
}

bool CString::startsWith(IString*, int) const {
    pending("CString::startsWith");
}

// The method is const and touches no member, so the string can still be used after the exception
// has been caught.
bool CString::startsWithIgnoreCase(const wchar_t*, Position) const {
    pending("CString::startsWithIgnoreCase");
}

bool CString::startsWithIgnoreCase(const wchar_t*, int) const {
    pending("CString::startsWithIgnoreCase");
}

bool CString::startsWithIgnoreCase(const char*, Position) const {
    pending("CString::startsWithIgnoreCase");
}

bool CString::startsWithIgnoreCase(const char*, int) const {
    pending("CString::startsWithIgnoreCase");
}

bool CString::startsWithIgnoreCase(IString*, Position) const {
    pending("CString::startsWithIgnoreCase");
}

// The other string is not asked for its length, data or encoding.
bool CString::startsWithIgnoreCase(IString*, int) const {
    pending("CString::startsWithIgnoreCase");
}

// Among these three overloads a bare nullptr would be ambiguous, since it converts equally well to
// each pointer type. A typed null pointer picks one and raises.
bool CString::endsWith(const wchar_t*) const {
    pending("CString::endsWith");
}

bool CString::endsWith(const char*) const {
    pending("CString::endsWith");
}

bool CString::endsWith(IString*) const {
    pending("CString::endsWith");
}

// A suffix longer than this string raises like any other, as no lengths are compared.
bool CString::endsWithIgnoreCase(const wchar_t*) const {
    pending("CString::endsWithIgnoreCase");
}

bool CString::endsWithIgnoreCase(const char*) const {
    pending("CString::endsWithIgnoreCase");
}

bool CString::endsWithIgnoreCase(IString*) const {
    pending("CString::endsWithIgnoreCase");
}

// Takes any IBase. The object is not examined, so one that is no string gives the same error as
// one that is.
int CString::compareTo(IBase*) const {
    pending("CString::compareTo");
}


// ---- Search.

IString::Position CString::find(unsigned int, Position) const {
    // The replace-all matchers in CStringEdits.cpp do not call these overloads. They use findChar,
    // findText, findUnits, findAnyText and findInSet directly.
    pending("CString::find");
}

IString::Position CString::find(unsigned int, int) const {
    pending("CString::find");
}

// Position::none() is the value for no match, so it is not returned here. A caller that tests
// isNone() would take it as a finished search.
IString::Position CString::find(const wchar_t*, Position) const {
    pending("CString::find");
}

IString::Position CString::find(const wchar_t*, int) const {
    pending("CString::find");
}

IString::Position CString::find(const char*, Position) const {
    pending("CString::find");
}

// The start index is not checked against the length of the string.
IString::Position CString::find(const char*, int) const {
    pending("CString::find");
}

IString::Position CString::find(IString*, Position) const {
    pending("CString::find");
}

// No Cursor is built over the searched text, so its encoding plays no part.
IString::Position CString::find(IString*, int) const {
    pending("CString::find");
}

// Takes a code point and folds nothing: the value is dropped unread.
IString::Position CString::findIgnoreCase(unsigned int, Position) const {
    pending("CString::findIgnoreCase");
}

IString::Position CString::findIgnoreCase(unsigned int, int) const {
    pending("CString::findIgnoreCase");
}

IString::Position CString::findIgnoreCase(const wchar_t*, Position) const {
    pending("CString::findIgnoreCase");
}

// A search that starts at the end of the string, where nothing could be found, raises too.
IString::Position CString::findIgnoreCase(const wchar_t*, int) const {
    pending("CString::findIgnoreCase");
}

IString::Position CString::findIgnoreCase(const char*, Position) const {
    pending("CString::findIgnoreCase");
}

IString::Position CString::findIgnoreCase(const char*, int) const {
    pending("CString::findIgnoreCase");
}

IString::Position CString::findIgnoreCase(IString*, Position) const {
    pending("CString::findIgnoreCase");
}

// As with find(), the result is an exception and not an empty position.
IString::Position CString::findIgnoreCase(IString*, int) const {
    pending("CString::findIgnoreCase");
}

// The int pointer is not written, so after the exception the caller's variable holds what it held
// before. It may be null.
IString::Position CString::findAnyOf(TextList<const wchar_t*>&, Position, int*) const {
    pending("CString::findAnyOf");
}

IString::Position CString::findAnyOf(TextList<const wchar_t*>&, int, int*) const {
    pending("CString::findAnyOf");
}

// The list is taken by non-const reference but stays unchanged, and its items are not read.
IString::Position CString::findAnyOf(TextList<const char*>&, Position, int*) const {
    pending("CString::findAnyOf");
}

IString::Position CString::findAnyOf(TextList<const char*>&, int, int*) const {
    pending("CString::findAnyOf");
}

// An empty list raises as well; its count is not looked at.
IString::Position CString::findAnyOf(TextList<IString*>&, Position, int*) const {
    pending("CString::findAnyOf");
}

IString::Position CString::findAnyOf(TextList<IString*>&, int, int*) const {
    pending("CString::findAnyOf");
}

// A set with count -1 keeps it. The count is filled in only when a Cursor is built over the set,
// as SetMatcher does.
IString::Position CString::findAnyOf(CharSet<wchar_t>&, Position, int*) const {
    pending("CString::findAnyOf");
}

IString::Position CString::findAnyOf(CharSet<wchar_t>&, int, int*) const {
    pending("CString::findAnyOf");
}

IString::Position CString::findAnyOf(CharSet<char>&, Position, int*) const {
    pending("CString::findAnyOf");
}

IString::Position CString::findAnyOf(CharSet<char>&, int, int*) const {
    pending("CString::findAnyOf");
}

// This set holds whole code points, while a wchar_t set may need two units for one. Neither is
// decoded here.
IString::Position CString::findAnyOf(CharSet<unsigned int>&, Position, int*) const {
    pending("CString::findAnyOf");
}

IString::Position CString::findAnyOf(CharSet<unsigned int>&, int, int*) const {
    pending("CString::findAnyOf");
}

// Has the parameters of findAnyOf() and differs in the name it reports.
IString::Position CString::findAnyOfIgnoreCase(TextList<const wchar_t*>&, Position, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

IString::Position CString::findAnyOfIgnoreCase(TextList<const wchar_t*>&, int, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

IString::Position CString::findAnyOfIgnoreCase(TextList<const char*>&, Position, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

IString::Position CString::findAnyOfIgnoreCase(TextList<const char*>&, int, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

// Neither the list nor the strings it points to are touched.
IString::Position CString::findAnyOfIgnoreCase(TextList<IString*>&, Position, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

IString::Position CString::findAnyOfIgnoreCase(TextList<IString*>&, int, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

// Sets and lists share one method name, so the error does not show which kind of argument was
// passed.
IString::Position CString::findAnyOfIgnoreCase(CharSet<wchar_t>&, Position, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

IString::Position CString::findAnyOfIgnoreCase(CharSet<wchar_t>&, int, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

IString::Position CString::findAnyOfIgnoreCase(CharSet<char>&, Position, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

IString::Position CString::findAnyOfIgnoreCase(CharSet<char>&, int, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

// The set can be used again after the exception, as nothing in it has changed.
IString::Position CString::findAnyOfIgnoreCase(CharSet<unsigned int>&, Position, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

IString::Position CString::findAnyOfIgnoreCase(CharSet<unsigned int>&, int, int*) const {
    pending("CString::findAnyOfIgnoreCase");
}

// No backward Cursor is created, so no character is decoded from the end.
IString::Position CString::findLast(const wchar_t*, Position) const {
    pending("CString::findLast");
}

IString::Position CString::findLast(const wchar_t*, int) const {
    pending("CString::findLast");
}

IString::Position CString::findLast(const char*, Position) const {
    pending("CString::findLast");
}

// A start of -1 gets no special treatment here; all values lead to the same error.
IString::Position CString::findLast(const char*, int) const {
    pending("CString::findLast");
}

IString::Position CString::findLast(IString*, Position) const {
    pending("CString::findLast");
}

IString::Position CString::findLast(IString*, int) const {
    pending("CString::findLast");
}

// Matches the first overload of find() in its parameters, but reports the name of the backward
// search.
IString::Position CString::findLast(unsigned int, Position) const {
    pending("CString::findLast");
}

IString::Position CString::findLast(unsigned int, int) const {
    pending("CString::findLast");
}

// findLast() is not tried first, so an occurrence in exactly the same case raises too.
IString::Position CString::findLastIgnoreCase(const wchar_t*, Position) const {
    pending("CString::findLastIgnoreCase");
}

IString::Position CString::findLastIgnoreCase(const wchar_t*, int) const {
    pending("CString::findLastIgnoreCase");
}

IString::Position CString::findLastIgnoreCase(const char*, Position) const {
    pending("CString::findLastIgnoreCase");
}

IString::Position CString::findLastIgnoreCase(const char*, int) const {
    pending("CString::findLastIgnoreCase");
}

// A null string pointer raises the same error, since it is not dereferenced.
IString::Position CString::findLastIgnoreCase(IString*, Position) const {
    pending("CString::findLastIgnoreCase");
}

IString::Position CString::findLastIgnoreCase(IString*, int) const {
    pending("CString::findLastIgnoreCase");
}

IString::Position CString::findLastIgnoreCase(unsigned int, Position) const {
    pending("CString::findLastIgnoreCase");
}

IString::Position CString::findLastIgnoreCase(unsigned int, int) const {
    pending("CString::findLastIgnoreCase");
}

// The place for the item's index stays unwritten, so a caller must not read it after catching the
// exception unless it set the variable itself.
IString::Position CString::findLastAnyOf(TextList<const wchar_t*>&, Position, int*) const {
    pending("CString::findLastAnyOf");
}

IString::Position CString::findLastAnyOf(TextList<const wchar_t*>&, int, int*) const {
    pending("CString::findLastAnyOf");
}

IString::Position CString::findLastAnyOf(TextList<const char*>&, Position, int*) const {
    pending("CString::findLastAnyOf");
}

IString::Position CString::findLastAnyOf(TextList<const char*>&, int, int*) const {
    pending("CString::findLastAnyOf");
}

// The pointers in the list are neither followed nor kept.
IString::Position CString::findLastAnyOf(TextList<IString*>&, Position, int*) const {
    pending("CString::findLastAnyOf");
}

IString::Position CString::findLastAnyOf(TextList<IString*>&, int, int*) const {
    pending("CString::findLastAnyOf");
}

// The reference to the set is not kept, so the set may be destroyed right after the call.
IString::Position CString::findLastAnyOf(CharSet<wchar_t>&, Position, int*) const {
    pending("CString::findLastAnyOf");
}

IString::Position CString::findLastAnyOf(CharSet<wchar_t>&, int, int*) const {
    pending("CString::findLastAnyOf");
}

IString::Position CString::findLastAnyOf(CharSet<char>&, Position, int*) const {
    pending("CString::findLastAnyOf");
}

IString::Position CString::findLastAnyOf(CharSet<char>&, int, int*) const {
    pending("CString::findLastAnyOf");
}

// An empty set raises too and does not count as a search without a match.
IString::Position CString::findLastAnyOf(CharSet<unsigned int>&, Position, int*) const {
    pending("CString::findLastAnyOf");
}

IString::Position CString::findLastAnyOf(CharSet<unsigned int>&, int, int*) const {
    pending("CString::findLastAnyOf");
}

// Reports the longest of the search names, which tells direction, choice of texts and case
// handling at once.
IString::Position CString::findLastAnyOfIgnoreCase(TextList<const wchar_t*>&, Position, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

IString::Position CString::findLastAnyOfIgnoreCase(TextList<const wchar_t*>&, int, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

IString::Position CString::findLastAnyOfIgnoreCase(TextList<const char*>&, Position, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

IString::Position CString::findLastAnyOfIgnoreCase(TextList<const char*>&, int, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

IString::Position CString::findLastAnyOfIgnoreCase(TextList<IString*>&, Position, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

IString::Position CString::findLastAnyOfIgnoreCase(TextList<IString*>&, int, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

// The set's terminator is not looked for, so a set without one is not overrun here.
IString::Position CString::findLastAnyOfIgnoreCase(CharSet<wchar_t>&, Position, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

IString::Position CString::findLastAnyOfIgnoreCase(CharSet<wchar_t>&, int, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

IString::Position CString::findLastAnyOfIgnoreCase(CharSet<char>&, Position, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

IString::Position CString::findLastAnyOfIgnoreCase(CharSet<char>&, int, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

// The int pointer may be null, as it is not tested or written.
IString::Position CString::findLastAnyOfIgnoreCase(CharSet<unsigned int>&, Position, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}

IString::Position CString::findLastAnyOfIgnoreCase(CharSet<unsigned int>&, int, int*) const {
    pending("CString::findLastAnyOfIgnoreCase");
}


// ---- Tokens and counts.

P<IString> CString::nextToken(Position&, const wchar_t*) const {
    // The Position is passed by reference but stays where it was. A loop that takes tokens until
    // the text ends is left through the exception; returning a null token instead would look like
    // the end of the text.
    pending("CString::nextToken");
}

P<IString> CString::nextToken(Position&, const char*) const {
    pending("CString::nextToken");
}

P<IString> CString::nextToken(Position&, IString*) const {
    pending("CString::nextToken");
}

// The separator is one code point here and a text in the overloads above; it is read in none of
// them.
P<IString> CString::nextToken(Position&, unsigned int) const {
    pending("CString::nextToken");
}

// An empty separator gets no treatment of its own and raises like the rest.
P<IString> CString::nextTokenIgnoreCase(Position&, const wchar_t*) const {
    pending("CString::nextTokenIgnoreCase");
}

P<IString> CString::nextTokenIgnoreCase(Position&, const char*) const {
    pending("CString::nextTokenIgnoreCase");
}

P<IString> CString::nextTokenIgnoreCase(Position&, IString*) const {
    pending("CString::nextTokenIgnoreCase");
}

P<IString> CString::nextTokenIgnoreCase(Position&, unsigned int) const {
    pending("CString::nextTokenIgnoreCase");
}

// Two outputs are left alone: the position and the index of the separator found.
P<IString> CString::nextTokenAnyOf(Position&, TextList<const wchar_t*>&, int*) const {
    pending("CString::nextTokenAnyOf");
}

P<IString> CString::nextTokenAnyOf(Position&, TextList<const char*>&, int*) const {
    pending("CString::nextTokenAnyOf");
}

P<IString> CString::nextTokenAnyOf(Position&, TextList<IString*>&, int*) const {
    pending("CString::nextTokenAnyOf");
}

// The set keeps its count, also when that is -1.
P<IString> CString::nextTokenAnyOf(Position&, CharSet<wchar_t>&, int*) const {
    pending("CString::nextTokenAnyOf");
}

P<IString> CString::nextTokenAnyOf(Position&, CharSet<char>&, int*) const {
    pending("CString::nextTokenAnyOf");
}

P<IString> CString::nextTokenAnyOf(Position&, CharSet<unsigned int>&, int*) const {
    pending("CString::nextTokenAnyOf");
}

// The position does not move, so a caller that catches the exception can go on from the same place
// by other means.
P<IString> CString::nextTokenAnyOfIgnoreCase(Position&, TextList<const wchar_t*>&, int*) const {
    pending("CString::nextTokenAnyOfIgnoreCase");
}

P<IString> CString::nextTokenAnyOfIgnoreCase(Position&, TextList<const char*>&, int*) const {
    pending("CString::nextTokenAnyOfIgnoreCase");
}

P<IString> CString::nextTokenAnyOfIgnoreCase(Position&, TextList<IString*>&, int*) const {
    pending("CString::nextTokenAnyOfIgnoreCase");
}

// No token object is allocated before the exception.
P<IString> CString::nextTokenAnyOfIgnoreCase(Position&, CharSet<wchar_t>&, int*) const {
    pending("CString::nextTokenAnyOfIgnoreCase");
}

P<IString> CString::nextTokenAnyOfIgnoreCase(Position&, CharSet<char>&, int*) const {
    pending("CString::nextTokenAnyOfIgnoreCase");
}

P<IString> CString::nextTokenAnyOfIgnoreCase(Position&, CharSet<unsigned int>&, int*) const {
    pending("CString::nextTokenAnyOfIgnoreCase");
}

// A result of 0 would read as a text that does not occur, so the call raises instead.
int CString::count(const wchar_t*) const {
    pending("CString::count");
}

int CString::count(const char*) const {
    pending("CString::count");
}

int CString::count(IString*) const {
    pending("CString::count");
}

// Raises even on an empty string, where the count could not be anything but 0.
int CString::count(unsigned int) const {
    pending("CString::count");
}

// Does not go through count(), so the error carries this method's own name.
int CString::countIgnoreCase(const wchar_t*) const {
    pending("CString::countIgnoreCase");
}

int CString::countIgnoreCase(const char*) const {
    pending("CString::countIgnoreCase");
}

int CString::countIgnoreCase(IString*) const {
    pending("CString::countIgnoreCase");
}

int CString::countIgnoreCase(unsigned int) const {
    pending("CString::countIgnoreCase");
}

// Takes no start position: the signature covers the whole string.
int CString::countAnyOf(TextList<const wchar_t*>&) const {
    pending("CString::countAnyOf");
}

int CString::countAnyOf(TextList<const char*>&) const {
    pending("CString::countAnyOf");
}

int CString::countAnyOf(TextList<IString*>&) const {
    pending("CString::countAnyOf");
}

// The set's own count and the number this method is named for are separate things; neither is
// worked out here.
int CString::countAnyOf(CharSet<wchar_t>&) const {
    pending("CString::countAnyOf");
}

int CString::countAnyOf(CharSet<char>&) const {
    pending("CString::countAnyOf");
}

int CString::countAnyOf(CharSet<unsigned int>&) const {
    pending("CString::countAnyOf");
}

// Items that differ only in case are not merged, since the list is not read.
int CString::countAnyOfIgnoreCase(TextList<const wchar_t*>&) const {
    pending("CString::countAnyOfIgnoreCase");
}

int CString::countAnyOfIgnoreCase(TextList<const char*>&) const {
    pending("CString::countAnyOfIgnoreCase");
}

int CString::countAnyOfIgnoreCase(TextList<IString*>&) const {
    pending("CString::countAnyOfIgnoreCase");
}

// No Cursor is built, so the set is not scanned for its terminator.
int CString::countAnyOfIgnoreCase(CharSet<wchar_t>&) const {
    pending("CString::countAnyOfIgnoreCase");
}

int CString::countAnyOfIgnoreCase(CharSet<char>&) const {
    pending("CString::countAnyOfIgnoreCase");
}

int CString::countAnyOfIgnoreCase(CharSet<unsigned int>&) const {
    pending("CString::countAnyOfIgnoreCase");
}


// ---- Substrings, trimming and case mapping.

P<IString> CString::trim(unsigned int) const {
    // Returns no string, not even this one unchanged. A caller cannot mistake the failure for a
    // text that had nothing to trim.
    pending("CString::trim");
}

P<IString> CString::trimIgnoreCase(unsigned int) const {
    pending("CString::trimIgnoreCase");
}

// trim() does not call this or trimEnd(), so each of the three reports its own name.
P<IString> CString::trimStart(unsigned int) const {
    pending("CString::trimStart");
}

P<IString> CString::trimStartIgnoreCase(unsigned int) const {
    pending("CString::trimStartIgnoreCase");
}

P<IString> CString::trimEnd(unsigned int) const {
    pending("CString::trimEnd");
}

// The code point is not checked, so a value above U+10FFFF leads to the same error.
P<IString> CString::trimEndIgnoreCase(unsigned int) const {
    pending("CString::trimEndIgnoreCase");
}

// The character type of the set selects the overload; the name reported is the same for all three.
P<IString> CString::trimAnyOf(CharSet<wchar_t>&) const {
    pending("CString::trimAnyOf");
}

P<IString> CString::trimAnyOf(CharSet<char>&) const {
    pending("CString::trimAnyOf");
}

P<IString> CString::trimAnyOf(CharSet<unsigned int>&) const {
    pending("CString::trimAnyOf");
}

// The set is not changed or folded to one case.
P<IString> CString::trimAnyOfIgnoreCase(CharSet<wchar_t>&) const {
    pending("CString::trimAnyOfIgnoreCase");
}

P<IString> CString::trimAnyOfIgnoreCase(CharSet<char>&) const {
    pending("CString::trimAnyOfIgnoreCase");
}

P<IString> CString::trimAnyOfIgnoreCase(CharSet<unsigned int>&) const {
    pending("CString::trimAnyOfIgnoreCase");
}

// An empty set raises as well, although there would be nothing to cut off.
P<IString> CString::trimStartAnyOf(CharSet<wchar_t>&) const {
    pending("CString::trimStartAnyOf");
}

P<IString> CString::trimStartAnyOf(CharSet<char>&) const {
    pending("CString::trimStartAnyOf");
}

P<IString> CString::trimStartAnyOf(CharSet<unsigned int>&) const {
    pending("CString::trimStartAnyOf");
}

// The string itself stays as it was, because the method is const and ends before reading it.
P<IString> CString::trimStartAnyOfIgnoreCase(CharSet<wchar_t>&) const {
    pending("CString::trimStartAnyOfIgnoreCase");
}

P<IString> CString::trimStartAnyOfIgnoreCase(CharSet<char>&) const {
    pending("CString::trimStartAnyOfIgnoreCase");
}

P<IString> CString::trimStartAnyOfIgnoreCase(CharSet<unsigned int>&) const {
    pending("CString::trimStartAnyOfIgnoreCase");
}

// Reports a name different from the one for the start, so the error shows which end was meant.
P<IString> CString::trimEndAnyOf(CharSet<wchar_t>&) const {
    pending("CString::trimEndAnyOf");
}

P<IString> CString::trimEndAnyOf(CharSet<char>&) const {
    pending("CString::trimEndAnyOf");
}

P<IString> CString::trimEndAnyOf(CharSet<unsigned int>&) const {
    pending("CString::trimEndAnyOf");
}

P<IString> CString::trimEndAnyOfIgnoreCase(CharSet<wchar_t>&) const {
    pending("CString::trimEndAnyOfIgnoreCase");
}

P<IString> CString::trimEndAnyOfIgnoreCase(CharSet<char>&) const {
    pending("CString::trimEndAnyOfIgnoreCase");
}

// A set of code points that stays unread, like the two narrower ones above.
P<IString> CString::trimEndAnyOfIgnoreCase(CharSet<unsigned int>&) const {
    pending("CString::trimEndAnyOfIgnoreCase");
}


// ---- Edited copies.

P<IString> CString::replaceAll(const wchar_t*, const wchar_t*) const {
    pending("CString::replaceAll");
}

P<IString> CString::replaceAll(const char*, const char*) const {
    pending("CString::replaceAll");
}

P<IString> CString::replaceAll(IString*, IString*) const {
    pending("CString::replaceAll");
}

P<IString> CString::replaceAll(unsigned int, unsigned int) const {
    pending("CString::replaceAll");
}

P<IString> CString::replaceAllIgnoreCase(const wchar_t*, const wchar_t*) const {
    pending("CString::replaceAllIgnoreCase");
}

P<IString> CString::replaceAllIgnoreCase(const char*, const char*) const {
    pending("CString::replaceAllIgnoreCase");
}

P<IString> CString::replaceAllIgnoreCase(IString*, IString*) const {
    pending("CString::replaceAllIgnoreCase");
}

P<IString> CString::replaceAllIgnoreCase(unsigned int, unsigned int) const {
    pending("CString::replaceAllIgnoreCase");
}

P<IString> CString::replaceAllAnyOf(TextList<const wchar_t*>&, const wchar_t*) const {
    pending("CString::replaceAllAnyOf");
}

P<IString> CString::replaceAllAnyOf(TextList<const char*>&, const char*) const {
    pending("CString::replaceAllAnyOf");
}

P<IString> CString::replaceAllAnyOf(TextList<IString*>&, IString*) const {
    pending("CString::replaceAllAnyOf");
}

P<IString> CString::replaceAllAnyOf(CharSet<wchar_t>&, IString*) const {
    pending("CString::replaceAllAnyOf");
}

P<IString> CString::replaceAllAnyOf(CharSet<char>&, IString*) const {
    pending("CString::replaceAllAnyOf");
}

P<IString> CString::replaceAllAnyOf(CharSet<unsigned int>&, IString*) const {
    pending("CString::replaceAllAnyOf");
}

P<IString> CString::replaceAllAnyOf(CharSet<wchar_t>&, unsigned int) const {
    pending("CString::replaceAllAnyOf");
}

P<IString> CString::replaceAllAnyOf(CharSet<char>&, unsigned int) const {
    pending("CString::replaceAllAnyOf");
}

P<IString> CString::replaceAllAnyOf(CharSet<unsigned int>&, unsigned int) const {
    pending("CString::replaceAllAnyOf");
}

P<IString> CString::replaceAllAnyOfIgnoreCase(TextList<const wchar_t*>&, const wchar_t*) const {
    pending("CString::replaceAllAnyOfIgnoreCase");
}

P<IString> CString::replaceAllAnyOfIgnoreCase(TextList<const char*>&, const char*) const {
    pending("CString::replaceAllAnyOfIgnoreCase");
}

P<IString> CString::replaceAllAnyOfIgnoreCase(TextList<IString*>&, IString*) const {
    pending("CString::replaceAllAnyOfIgnoreCase");
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<wchar_t>&, IString*) const {
    pending("CString::replaceAllAnyOfIgnoreCase");
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<char>&, IString*) const {
    pending("CString::replaceAllAnyOfIgnoreCase");
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<unsigned int>&, IString*) const {
    pending("CString::replaceAllAnyOfIgnoreCase");
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<wchar_t>&, unsigned int) const {
    pending("CString::replaceAllAnyOfIgnoreCase");
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<char>&, unsigned int) const {
    pending("CString::replaceAllAnyOfIgnoreCase");
}

P<IString> CString::replaceAllAnyOfIgnoreCase(CharSet<unsigned int>&, unsigned int) const {
    pending("CString::replaceAllAnyOfIgnoreCase");
}

}  // namespace kavu
