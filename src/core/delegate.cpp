/*
 * Holds the delegate base's out-of-line destructor and two functions that do nothing.
 */
#include "core/delegate.h"

DelegateBase::~DelegateBase() = default;

void EmptyFunction() {}

void EmptyFunctionArg(int) {}
