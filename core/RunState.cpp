/*
 * Returns one function-local static RunState, constructed on first call and shared by all callers.
 */
#include "core/RunState.h"

namespace payments {

RunState& runState() {
    static RunState state;
    return state;
}

}  // namespace payments
