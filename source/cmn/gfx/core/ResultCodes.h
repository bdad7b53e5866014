// Result codes of the graphics runtime: 1 is success, 0 or a negative value an
// error, a value above 1 success with a warning. Callers treat any value above
// 0 as success.
#pragma once

namespace ZkglCore {

enum ResultCode : int {
    kResultOk = 1,
    kResultFailed = 0,              // parse or build failure without a code of its own
    kResultBlockMalformed = 0,      // a block's tables, offsets or references leave the block
    kResultMoveQueued = 102,        // the move waits for memory to be released
    kResultOutOfMemory = -98,
    kResultReleasePending = -142,   // the memory still waits for its deferred release
    kResultNullPointer = -143,
    kResultMoveDestinationPending = -144,
    kResultMoveSourcePending = -145,
    kResultMoveDestinationInUse = -146,
    kResultMoveSourceUnknown = -147,
    kResultRangeUnknown = -148,
    kResultRangeEmpty = -150,
    kResultRangeOverlaps = -151,
    kResultBufferTooSmall = -194,
    kResultAssetNameIsId = -196,
    kResultInvalidAssetId = -197,
    kResultStringTableNotLoaded = -198,
    kResultStringTableLoaded = -199,
    kResultTooManyStringTables = -200,
    kResultNoStringTableWithKey = -201,
    kResultStringTableReferenced = -202,
    kResultBuiltSizeDiffers = -237,
    kResultEntryRedefined = -238,
    kResultMemberAlignment = -239,
    kResultMembersOnBuiltin = -240,
    kResultSlotBound = -241,
    kResultNoFurtherEntry = -242,
    kResultEntryIndex = -244,
    kResultImportIndex = -245,
    kResultBlockAlignment = -247,
    kResultBlockVersion = -248,
    kResultBlockMagic = -249,
    kResultSectionIndex = -250,
    kResultTypeNotDeclared = -251,
    kResultSymbolNotDefined = -252,
    kResultPoolSizeZero = -283,
    kResultTooManyExternals = -286,
    kResultNodeIsRoot = -287,
    kResultOtherTree = -288,
    kResultNameTooLong = -289,
    kResultNullObject = -290,
    kResultBadPath = -292,
    kResultNoType = -293,
    kResultBadName = -294,
    kResultNullNode = -295,
    kResultNoParent = -296,
    kResultNodeWithoutParent = -297,
    kResultExternalExists = -298,
    kResultAliasExists = -299,
    kResultObjectExists = -300,
    kResultObjectNotFound = -301,
    kResultNodeNotFound = -302,
    kResultChildExists = -303,
    kResultIndexOutOfRange = -304,
    kResultObjectLocked = -354,     // the data object is an alias or an external declaration
    kResultVariableNotBound = -406, // an external variable has no data
};

inline bool Succeeded(int result) { return result > 0; }
inline bool IsFailure(int result) { return !Succeeded(result); }

} // namespace ZkglCore
