/*
 * Builds and destroys a service that adds no state here.
 */
#include "logic/ZRSocial.h"

ZRSocial::ZRSocial() : ZRService(nullptr) {}

ZRSocial::~ZRSocial() = default;
