-- VAT treatments say themselves whether they are reverse charge
-- (tip_tratare_tva.da_nu_taxare_inversa), where the lists and the postings
-- used to know it by the code 'TI'.
-- Transforms: tip_tratare_tva. The program's two reverse-charge treatments, 'TI' (read
-- so by its code) and 'TaxInversa' (the purchase side), get the flag; every
-- other treatment of the company is left as it was, without it.
alter table tip_tratare_tva add column da_nu_taxare_inversa boolean not null default false;

update tip_tratare_tva set da_nu_taxare_inversa = true where tip_tratare_tva in ('TI', 'TaxInversa');
