// Subjects live in host/om, where documents share them with the user interface.
#pragma once

#include "host/om/ISubject.h"
