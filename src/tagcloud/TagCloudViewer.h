#pragma once

// The tag cloud's building blocks in one include: vector and projection math, the spread of
// points on the sphere, and the drawable tag elements.

#include "tagcloud/CvxMath.h"
#include "tagcloud/SpherePoints.h"
#include "tagcloud/TagCloudElement.h"
