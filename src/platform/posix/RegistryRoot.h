// The one root key of the settings store, under the name the registry gives it.
#pragma once

enum TRootKey { HKEY_CURRENT_USER };
