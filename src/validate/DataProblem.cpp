/*
 * Joins the three parts with ": ", writing "/" for an empty path.
 */
#include "validate/DataProblem.hpp"

std::string DataProblem::line() const {
  return file + ": " + (path.empty() ? std::string("/") : path) + ": " + problem;
}
