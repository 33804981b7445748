// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tag cloud's building blocks in one include: vector and projection math, the spread of
// points on the sphere, the drawable tag elements, the tag views and the viewer's arithmetic.

#include "tagcloud/CvxMath.h"
#include "tagcloud/SpherePoints.h"
#include "tagcloud/TagView.h"
#include "tagcloud/ViewerMath.h"
#include "tagcloud/gui/TagCloudElement.h"
