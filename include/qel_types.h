/* Basic types and the calling convention shared by the library and every host adapter. */
#ifndef QEL_TYPES_H
#define QEL_TYPES_H

#include <stdint.h>

#if defined(_WIN32)
typedef wchar_t QelWChar; /* UTF-16 text of the wide error description */
#elif defined(__cplusplus)
typedef char16_t QelWChar;
#else
typedef uint16_t QelWChar;
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define QEL_CALL __stdcall
#else
#define QEL_CALL
#endif

#if defined(_WIN32)
#define QEL_EXPORT
#else
#define QEL_EXPORT __attribute__((visibility("default")))
#endif

#endif
