#include "tagcloud/TagCloudElement.h"
