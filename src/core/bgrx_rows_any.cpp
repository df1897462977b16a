#include "core/bgrx_rows.h"

namespace core {

BgrxToBgr ChooseBgrxToBgr() { return CopyBgrxToBgr; }

}  // namespace core
