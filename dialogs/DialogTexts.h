#pragma once
// Text numbers of the dialogs: the message box's buttons, the help window,
// the identifier dialog, the error box of a failed save and the question
// before an earlier results file is replaced.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_DIALOG_TEXTS(X)                                                                \
    X(TextHelpFile, 0)               /* base name of the help file, beside the language file */ \
    X(TextOK, 1)                                                                               \
    X(TextCancel, 2)                                                                           \
    X(TextAbort, 14)                                                                           \
    X(TextYes, 15)                                                                             \
    X(TextIgnore, 16)                                                                          \
    X(TextNo, 17)                                                                              \
    X(TextRetry, 18)                                                                           \
    X(TextHelp, 4)                   /* the help window's title and the desk's menu item */     \
    X(TextHelpClose, 25)             /* the help window's close button */                      \
    X(TextSaveFailedCaption, 220)                                                              \
    X(TextSaveFailed, 221)           /* the file's path and the system's reason follow */      \
    X(TextSaveElsewhereQuestion, 222)                                                          \
    X(TextSaveElsewhereButton, 223)                                                            \
    X(TextSaveElsewhereCaption, 224) /* the file dialog for another folder */                  \
    X(TextSaveFileFilter, 225)                                                                 \
    X(TextLoginCaption, 256)         /* the identifier dialog */                               \
    X(TextLoginPrompt, 257)                                                                    \
    /* 400-419: the question before an earlier results file is replaced */                     \
    X(TextFileExistsCaption, 400)                                                              \
    X(TextFileExists, 401)           /* the file's path follows */                              \
    X(TextFileExistsQuestion, 402)   /* the free name for keeping both follows */               \
    X(TextFileReadOnly, 403)         /* instead of 402 when the file is read-only */            \
    X(TextReplaceButton, 404)                                                                  \
    X(TextKeepBothButton, 405)                                                                 \
    X(TextHelpTooLarge, 420)         /* the help file's path and its bound follow */           \
    X(TextHelpNotAFile, 421)         /* the help file's path and what stands there follow */   \
    X(TextHelpReading, 422)          /* while a large help file is read */                     \
    X(TextHelpMissing, 423)          /* the help file's path follows */
// clang-format on

REACTOR_DIALOG_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int DialogTextNumbers[] = {REACTOR_DIALOG_TEXTS(REACTOR_TEXT_NUMBER)};
