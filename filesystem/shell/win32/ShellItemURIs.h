// "shellid" URIs: the text form of an item id list, one path segment per item with the item's bytes in
// hexadecimal ("shellid:/1f50/2f43"), which names shell items that have no Windows path. With them the
// conversions between item id lists, Windows paths and "file" URIs that the shell objects, the Windows
// file system and the system object's special folders use.
#pragma once

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"
#include "filesystem/shell/win32/CItemIDList.h"

namespace kavu {
namespace win32 {

// The "shellid" URI of the list; asFolder ends it with "/". The root (empty or null list) is
// "shellid:/" in both forms.
P<IURI> itemIDListToURI(const CItemIDList& list, bool asFolder);
// The list that a "shellid" URI names (hexadecimal digits of either case, a trailing "/" ignored);
// "shellid:/" gives a list that holds nothing, which callers treat as the root.
// CURITypeNotSupportedError for another scheme; CURIFormatError for a path that does not begin with
// "/"; CParseError "Error parsing hex data." for a segment that is not hexadecimal or whose item
// would not fit the 16-bit item size.
P<CItemIDList> uriToItemIDList(IURI* uri);
// Whether a path the shell answers for an item is a place on the disk: only a full path is, a drive's
// ("C:\...") or a network one ("\\host\..."). No text, a relative path, a drive's current folder
// ("C:") and a virtual folder's parsing name ("::{clsid}") are none; read as paths, they would name
// something below the current folder.
bool isFullWindowsPath(const String& path);
// The Windows path of the list; addBackslash ends it with a separator. CError "The ITEMIDLIST does
// not refer to a path." for an item without a full path (the printers folder, a control panel item).
String itemIDListToPath(const CItemIDList& list, bool addBackslash);
// The "file" URI of the list's path; asFolder ends it with "/".
P<IURI> itemIDListToFileURI(const CItemIDList& list, bool asFolder);
// The "file" URI for a "file" or "shellid" URI: a "file" URI is returned as it is; the root "shellid"
// URI gives the user's desktop folder. CURITypeNotSupportedError (without a URI) for other schemes.
P<IURI> toFileURI(IURI* uri);
// The absolute list of a Windows path or of a parsing name of a virtual folder, parsed by the
// desktop folder; CShellFolder::parseDisplayName's error when the shell does not know it.
P<CItemIDList> itemIDListOfPath(const String& pathOrName);
// The list of a special folder (a CSIDL value), or null when the shell does not know it.
P<CItemIDList> getSpecialFolderItemIDList(int csidl);
// The "shellid" folder URI of a special folder, or null when the shell does not know it.
P<IURI> getSpecialFolderItemURI(int csidl);

}  // namespace win32
}  // namespace kavu
