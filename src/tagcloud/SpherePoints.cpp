#include "tagcloud/SpherePoints.h"
