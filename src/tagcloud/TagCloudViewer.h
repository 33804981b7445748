#pragma once

#include "tagcloud/CvxMath.h"
#include "tagcloud/SpherePoints.h"
#include "tagcloud/TagCloudElement.h"
