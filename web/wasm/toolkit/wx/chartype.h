// The toolkit's character type and literal macros, for building the engine
// without the toolkit: wide characters, as the toolkit has them on Linux.
#pragma once

typedef wchar_t wxChar;
typedef unsigned int wxUint32;
#define wxS(text) L##text
#define wxT(text) L##text
