// Ways for crash tests to stop the game at chosen moments or to watch its
// writes. Only the test flavour of the game (skyhop-hooked, which links this
// file's object built with SKYHOP_TEST_HOOKS) reads them from its
// environment; in the product every hook is off and its name is not in the
// binary.
#pragma once

namespace sky::test_hooks {

// Bytes into the next temporary user file at which the game kills itself;
// -1 when off.
long crashInFileWrite();
// A file descriptor that hears "key value" for every committed store write;
// -1 when off.
int storeWriteFd();
// Kill the game right after its Nth committed store value; 0 when off.
long killAfterWrite();
// Kill the game right after its Nth frame; 0 when off.
long killAfterFrame();

}  // namespace sky::test_hooks
