#include "tagcloud/CvxMath.h"
