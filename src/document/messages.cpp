#include "document/messages.h"
