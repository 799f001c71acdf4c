#pragma once
// All basic shape classes.

#include "model/line_shape.h"
#include "model/point_shapes.h"
#include "model/rect_shapes.h"
#include "model/regular_polygon.h"
