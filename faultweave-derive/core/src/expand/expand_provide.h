// The `provide` methods: pass the request on to the source, then offer the own backtrace.
#pragma once

#include "model/ast.h"    // StructInput, VariantInput, FieldInput
#include "token/token.h"  // TokenStream

namespace fw {

// `fn provide<'_request>(&'_request self, request: &mut std::error::Request<'_request>) {
//      [use faultweave::__private::FaultweaveProvide as _; forward] offer }`
TokenStream generate_struct_provide(const StructInput& input, const FieldInput& backtrace_field);
// `Enum::Variant {m1: b1, m2: b2, ..} => { [import] forward offer }`; `{..} => {}` for a variant
// without a backtrace.
TokenStream generate_provide_arm(const TokenStream& request, const Ident& enum_ident,
                                 const VariantInput& variant);
// `fn provide<'_request>(&'_request self, request: &mut std::error::Request<'_request>) { body }`.
TokenStream emit_provide_method(const TokenStream& request, TokenStream body);

}  // namespace fw
