#include "odf/ParagraphSpacing.h"

#include "odf/DerivedStyles.h"
#include "odf/StyleReferences.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Paragraph styles by name, automatic ones found first as references find them.
class TParagraphStyles {
public:
    explicit TParagraphStyles(const TFlatOdf& odf) : index(odf.styles, odf.automatic, odf.masters) {
        for (pugi::xml_node style : odf.styles.children("style:default-style"))
            if (!std::strcmp(style.attribute("style:family").value(), "paragraph")) defaults = style;
    }

    // The style a paragraph names, automatic or named.
    pugi::xml_node Of(pugi::xml_node paragraph) const {
        const std::string name = paragraph.attribute("text:style-name").value();
        const pugi::xml_node automatic = index.Automatic(TFamily::Paragraph, name);
        return automatic ? automatic : index.Named(TFamily::Paragraph, name);
    }

    // A paragraph property as the style (one Of gave), its parents or the
    // defaults set it, or empty; a style's margins may be set all at once.
    std::string Property(pugi::xml_node style, const char* name) const {
        const auto set = [name](pugi::xml_node properties) {
            const pugi::xml_attribute own = properties.attribute(name);
            return own || std::strncmp(name, "fo:margin-", 10) ? own : properties.attribute("fo:margin");
        };
        const pugi::xml_node setting = FindInChain(index, TFamily::Paragraph, style.attribute("style:name").value(),
                                                   [&](pugi::xml_node s) { return bool(set(s.child("style:paragraph-properties"))); });
        if (setting) return set(setting.child("style:paragraph-properties")).value();
        return defaults.child("style:paragraph-properties").attribute(name).value();
    }

    std::optional<double> Margin(pugi::xml_node style, const char* name) const {
        const std::string value = Property(style, name);
        return value.empty() ? 0.0 : Centimetres(value.c_str());
    }

    bool Automatic(pugi::xml_node style) const {
        return style && index.Automatic(TFamily::Paragraph, style.attribute("style:name").value()) == style;
    }

    // The named style a paragraph's look comes from, which the engine
    // compares for contextual spacing.
    std::string NamedStyle(pugi::xml_node style) const {
        return (Automatic(style) ? style.attribute("style:parent-style-name") : style.attribute("style:name")).value();
    }

private:
    TStyleIndex index;
    pugi::xml_node defaults;
};

// Paragraphs one after another on a page in the text's flow, and whether
// they are in a table's cell.
struct TFlow {
    std::vector<pugi::xml_node> paragraphs;
    bool inCell = false;
};

// The flows of the text: through lists and sections; a page break where
// the source was laid out, or anything else (a table, an index) ends one,
// and each of the texts of the latter (a table's cells) is a flow of its own.
void Flows(pugi::xml_node parent, TFlow& flow, std::vector<TFlow>& flows) {
    const auto end = [&] { flows.push_back(std::exchange(flow, TFlow{.paragraphs = {}, .inCell = flow.inCell})); };
    for (pugi::xml_node child : parent.children()) {
        if (child.type() != pugi::node_element) continue;
        if (!std::strcmp(child.name(), "text:soft-page-break")) {
            end();
        } else if (OneOf(child.name(), {"text:p", "text:h"})) {
            flow.paragraphs.push_back(child);
        } else if (OneOf(child.name(), {"text:list", "text:list-item", "text:list-header", "text:section"})) {
            Flows(child, flow, flows);
        } else {
            end();
            TFlow inner{.paragraphs = {}, .inCell = flow.inCell || !std::strcmp(child.name(), "table:table-cell")};
            Flows(child, inner, flows);
            flows.push_back(std::move(inner));
        }
    }
}

// Gives paragraphs automatic styles with another spacing above, one for
// each style and spacing.
class TRespacer {
public:
    explicit TRespacer(TFlatOdf& odf) : odf(odf) {}

    // style: the paragraph's own, automatic or else named (or none); side:
    // the spacing set, above or below; other: the one on the other side, as
    // it or its parents set it.
    void Set(pugi::xml_node paragraph, pugi::xml_node style, bool automatic, const std::string& named, const char* side,
             double spacing, const std::string& other) {
        const std::string length = Length(spacing);
        std::string& name = made[{paragraph.attribute("text:style-name").value(), side + length}];
        if (name.empty()) name = Make(automatic ? style : pugi::xml_node(), named, side, length, other);
        Attribute(paragraph, "text:style-name").set_value(name.c_str());
    }

private:
    TFlatOdf& odf;
    std::map<std::pair<std::string, std::string>, std::string> made;

    // A copy of an automatic style, or else one under the named style. The
    // engine holds the spacing above and below as one property, which a
    // style setting either sets whole: the other side is stated too, or it
    // would be none instead of the parent's.
    std::string Make(pugi::xml_node automatic, const std::string& named, const char* side, const std::string& spacing,
                     const std::string& other) {
        pugi::xml_node copy = DeriveParagraphStyle(odf, automatic, named, "Spacing", made.size());
        pugi::xml_node properties = copy.child("style:paragraph-properties");
        if (const pugi::xml_attribute all = properties.attribute("fo:margin")) {
            const std::string value = all.value();
            properties.remove_attribute(all);
            for (const char* edge : {"fo:margin-top", "fo:margin-bottom", "fo:margin-left", "fo:margin-right"})
                if (!properties.attribute(edge)) properties.append_attribute(edge) = value.c_str();
        }
        const char* otherSide = !std::strcmp(side, "fo:margin-top") ? "fo:margin-bottom" : "fo:margin-top";
        Attribute(properties, side).set_value(spacing.c_str());
        if (!properties.attribute(otherSide)) properties.append_attribute(otherSide) = other.empty() ? "0cm" : other.c_str();
        return copy.attribute("style:name").value();
    }
};

}  // namespace

void KeepParagraphSpacing(TFlatOdf& odf, bool ownAdds, bool targetAdds) {
    if (ownAdds == targetAdds) return;
    const TParagraphStyles styles(odf);
    TFlow flow;
    std::vector<TFlow> flows;
    Flows(odf.text, flow, flows);
    flows.push_back(std::move(flow));
    TRespacer respacer(odf);
    for (const auto& [paragraphs, inCell] : flows) {
        // Their styles as the source has them: a paragraph respaced has one
        // the index does not know, and its own spacing still counts.
        std::vector<pugi::xml_node> own;
        for (pugi::xml_node paragraph : paragraphs) own.push_back(styles.Of(paragraph));
        for (size_t i = 1; i < paragraphs.size(); ++i) {
            const pugi::xml_node before = own[i - 1], style = own[i];
            const std::string named = styles.NamedStyle(style);
            // Spacing above at the top of a page is the paragraph's own either way.
            if (OneOf(styles.Property(before, "fo:break-after").c_str(), {"page", "column"}) ||
                OneOf(styles.Property(style, "fo:break-before").c_str(), {"page", "column"}) ||
                !styles.Property(style, "style:master-page-name").empty())
                continue;
            // Spacing between paragraphs of one style that drop it is none either way.
            if (named == styles.NamedStyle(before) && (styles.Property(style, "style:contextual-spacing") == "true" ||
                                                       styles.Property(before, "style:contextual-spacing") == "true"))
                continue;
            const auto below = styles.Margin(before, "fo:margin-bottom"), above = styles.Margin(style, "fo:margin-top");
            if (!below || !above || *below <= 0) continue;
            // A paragraph that goes on in a cell's part on a later page keeps
            // its spacing above there, where one in the body has none: in a
            // cell the space is kept on the spacing below the one before.
            const double space = ownAdds ? *above + *below : std::max(*above, *below);
            const double kept = inCell ? *above : *below, set = targetAdds ? std::max(0.0, space - kept) : space;
            if (std::abs(set - (inCell ? *below : *above)) <= 1e-4) continue;
            if (inCell)
                respacer.Set(paragraphs[i - 1], before, styles.Automatic(before), styles.NamedStyle(before), "fo:margin-bottom",
                             set, styles.Property(before, "fo:margin-top"));
            else
                respacer.Set(paragraphs[i], style, styles.Automatic(style), named, "fo:margin-top", set,
                             styles.Property(style, "fo:margin-bottom"));
        }
    }
}
