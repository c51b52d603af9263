#pragma once
// The common base of the two purchasable products (plans and white-list traffic packets), so
// that either can stand where "the product being bought" is meant.

struct ProductModel {
    virtual ~ProductModel() = default;

protected:
    ProductModel() = default;
    ProductModel(const ProductModel&) = default;
    ProductModel& operator=(const ProductModel&) = default;
};
