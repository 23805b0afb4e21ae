#pragma once

#include <string>

namespace engine {

/// Receives what a node may draw, visible or not: every picture it can switch to by itself (a button's
/// pressed look as well as its normal one) and every text with its font. The renderer's bookkeeping of
/// pictures in use and the loading ahead of an incoming scene are built on it.
class DrawnContent {
public:
    virtual ~DrawnContent() = default;
    virtual void picture(const std::string& file) = 0;
    virtual void text(const std::string& text, const std::string& font) = 0;
};

/// Receives a node's own fields for the dumps of the scene tree: what it shows now (a picture or a text) and
/// the state of its kind (a bar's percentage, an emitter's particles). The geometry common to every node is
/// the dump's own business.
class NodeFields {
public:
    virtual ~NodeFields() = default;
    virtual void picture(const std::string& file) = 0;
    virtual void text(const std::string& text) = 0;
    virtual void number(const char* key, double value) = 0;
    virtual void flag(const char* key, bool value) = 0;
};

} // namespace engine
